#pragma once
// The row of stars on a level's button in the level select: as many lit as the level's best
// win earned (stored by the win panel), the rest grey. It follows the stored value, so a win
// shows on the button as soon as the menu is back.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

class LevelStarsRow : public eng::Component {
public:
    static constexpr int kMaxStars = 3;

    int level = 0;
    eng::Ref<eng::Image> stars[kMaxStars];

    // The stars the level has won so far, 0 to 3 (a stored value out of range is clamped).
    static int StoredStars(int level);
    int lit() const { return lit_; }

    void OnEnable() override;
    void Update() override;

private:
    int lit_ = -1;  // what the row shows; -1 before it first showed anything

    void Show(int count);
};
