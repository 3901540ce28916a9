#pragma once
// The game-over canvas's title, score and the reason the run ended.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class KDX_GameOverPanel : public eng::Component {
public:
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::Text> scoreText;
    eng::Ref<eng::Text> reasonText;  // why the run ended, in the player's words

    static constexpr const char* kBatteryEmpty = "The battery ran empty";
    static constexpr const char* kRunOver = "The run is over";

    static KDX_GameOverPanel* Instance();
    void Show(const std::string& text, int score);
    void ShowReason(const std::string& reason);
};
