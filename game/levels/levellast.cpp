/*
 * Switches the hook start object off once, at Start, going by the saved level index.
 */
#include "game/levels/levellast.h"

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void levellast::Start() {
    if (!HidesHook(eng::Prefs::getInt(keys::kLevelIndex))) return;
    if (eng::GameObject* h = hookstart.get()) h->SetActive(false);
}
