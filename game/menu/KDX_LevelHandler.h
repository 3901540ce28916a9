#pragma once
// The mode selector: which game modes the player has unlocked. Each mode object is a button (its
// clickable area) with a child "Price Label" that shows while the mode is locked.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class KDX_LevelHandler : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> modes;   // one per game mode, by mode number
    std::vector<eng::Ref<eng::GameObject>> levels;  // kept for the scene; no behaviour

    static constexpr const char* kPriceLabel = "Price Label";

    void Awake() override;
    void Start() override;

    // Shows each mode's lock state: clickable when owned, its price label when not.
    void Check();
    // Unlocks mode `index` (no coins are taken here: the control that calls it pays) and replays
    // the mode object's enable-time effects.
    void Purchase(int index);

    static bool ModeOwned(int index);
};
