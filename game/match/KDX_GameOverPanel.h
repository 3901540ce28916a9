#pragma once
// The game-over canvas's title and score.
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

    static KDX_GameOverPanel* Instance();
    void Show(const std::string& text, int score);
};
