#pragma once
// On the coin label: it hides itself a second after it is shown.
#include "engine/core/Component.h"

class cointext : public eng::Component {
public:
    static constexpr float kShowTime = 1;  // s of game time

    void OnEnable() override;
};
