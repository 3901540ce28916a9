#pragma once
// The skip-intro button: once pressed it goes away (the scene wires the arena handler's SkipIntro
// to the same click).
#include "engine/core/Component.h"

class KDX_ButtonSkip : public eng::Component {
public:
    void Awake() override;

    void OnClick();
};
