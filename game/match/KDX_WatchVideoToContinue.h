#pragma once
// The continue offer on the game-over canvas. When the shared properties turn continue videos
// off, the offer removes itself on its first frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class KDX_WatchVideoToContinue : public eng::Component {
public:
    eng::Ref<eng::GameObject> content;
    float counter = 6;  // s, shown by the offer's own animation
    eng::Ref<eng::Text> counterText;

    void Start() override;
};
