#pragma once
// Draws the network's visible banners as labelled rectangles where they sit on the screen.
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Text;
class RectTransform;
}  // namespace eng

class BannerLayer : public eng::Component {
public:
    static constexpr int kSortingOrder = 29990;

    void LateUpdate() override;
    int drawn() const { return drawn_; }

private:
    struct Slot {
        eng::GameObject* go;
        eng::RectTransform* rect;
        eng::Text* label;
    };
    std::vector<Slot> slots_;
    int drawn_ = 0;
};
