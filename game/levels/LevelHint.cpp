#include "game/levels/LevelHint.h"

#include "engine/physics/Collider.h"
#include "game/levels/HintBanner.h"

void LevelHint::OnTriggerEnter(eng::Collider& other) {
    if (shown_ || hint.empty() || !other.CompareTag("Player")) return;
    HintBanner* banner = HintBanner::Instance();
    if (!banner) return;  // a scene without a HUD: keep it for a later visit
    shown_ = true;
    banner->Show(hint, seconds);
}
