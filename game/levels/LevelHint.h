#pragma once
// A place on a level where a hint matters (before the bog, at the foot of a steep climb, at the
// kerb of a haul track): the first time the player's truck drives in, the HUD's hint banner
// shows the hint.
#include <string>

#include "engine/core/Component.h"

class LevelHint : public eng::Component {
public:
    std::string hint;
    float seconds = 6;  // s of game time it shows

    void OnTriggerEnter(eng::Collider& other) override;
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};
