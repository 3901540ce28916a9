#pragma once
// The low graphics level's icon in Options.
#include "engine/render/QualitySettings.h"
#include "game/menu/GraphicsLevelIcon.h"

class KDX_GraphicsLow : public GraphicsLevelIcon {
protected:
    int level() const override { return eng::QualitySettings::kLow; }
};
