#pragma once
// The high graphics level's icon in Options.
#include "engine/render/QualitySettings.h"
#include "game/menu/GraphicsLevelIcon.h"

class KDX_GraphicsHigh : public GraphicsLevelIcon {
protected:
    int level() const override { return eng::QualitySettings::kHigh; }
};
