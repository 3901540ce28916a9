#pragma once
// The strip on the HUD where a level's short hints appear ("Press Hook: the winch pulls you out"),
// one at a time: a new hint replaces the one showing. It goes by itself after a while of play, so
// a pause keeps it up for the player to read.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

class HintBanner : public eng::Component {
public:
    static constexpr float kShowSeconds = 6;  // s of game time a hint stays by default

    eng::Ref<eng::GameObject> panel;  // the strip, hidden while no hint shows
    eng::Ref<eng::Text> hintText;

    // The banner of the loaded scene, or null.
    static HintBanner* Instance();
    void Show(const std::string& hint, float seconds = kShowSeconds);
    // The hint showing now; empty while none does.
    std::string showing() const;

    void Update() override;

private:
    float left_ = 0;  // s the hint has still to show
};
