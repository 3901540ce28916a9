#pragma once
// The card a career level opens with: its title, what it teaches and what to do, read from the
// level file. It shows while the player gets ready and goes by itself once the engine has run for
// a moment or after a while, and never takes a touch meant for the controls beneath it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class LevelCard : public eng::Component {
public:
    static constexpr float kLongest = 12;             // s of real time the card shows at most
    static constexpr float kAfterEngineStart = 2.5f;  // s it stays once the engine runs

    eng::Ref<eng::GameObject> card;

    void Start() override;
    void Update() override;

private:
    float shown_ = 0;
    float sinceStart_ = -1;  // s since the engine started; negative before
};
