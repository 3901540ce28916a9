/*
 * Keeps ownership as one stored key per mode, where the key's presence and not its value means
 * owned. Awake grants the first modes, Start and Purchase redraw through Check, and ModeOwned can
 * be asked without an instance.
 */
#include "game/menu/KDX_LevelHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "game/shell/PrefKeys.h"

using eng::Prefs;

namespace {
// The first two modes come with the game.
constexpr int kModesOwnedFromStart = 2;
}  // namespace

bool KDX_LevelHandler::ModeOwned(int index) {
    return Prefs::hasKey(keys::IndexedKey(keys::kOwnedModeIndex, index));
}

void KDX_LevelHandler::Awake() {
    for (int i = 0; i < kModesOwnedFromStart; ++i) {
        std::string key = keys::IndexedKey(keys::kOwnedModeIndex, i);
        if (!Prefs::hasKey(key)) Prefs::setInt(key, 1);
    }
}

void KDX_LevelHandler::Start() {
    Check();
}

void KDX_LevelHandler::Check() {
    for (std::size_t i = 0; i < modes.size(); ++i) {
        eng::GameObject* mode = modes[i].get();
        if (!mode) continue;
        bool owned = ModeOwned(int(i));
        // Only the button component is switched, so a locked mode stays on screen with its price.
        if (auto* area = mode->GetComponent<eng::Button>()) area->setEnabled(owned);
        if (eng::Transform* label = mode->transform().Find(kPriceLabel))
            label->gameObject().SetActive(!owned);
    }
}

void KDX_LevelHandler::Purchase(int index) {
    // Rejected before anything is stored, so a wrong index cannot leave an ownership key behind.
    if (index < 0 || index >= int(modes.size())) {
        eng::Log::error("KDX_LevelHandler: no mode " + std::to_string(index));
        return;
    }
    Prefs::setInt(keys::IndexedKey(keys::kOwnedModeIndex, index), 1);
    if (eng::GameObject* mode = modes[std::size_t(index)].get()) {
        mode->SetActive(false);
        mode->SetActive(true);
    }
    Check();
}
