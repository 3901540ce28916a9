#pragma once
// Creates one of its templates, chosen by the stored vehicle index.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class LevelLoader : public eng::Component {
public:
    std::vector<eng::PrefabRef> LevelsArray;
    int SelectedLevel = 0;

    void Start() override;
};
