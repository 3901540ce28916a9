/*
 * Logs and stores the object's name on mouse enter; Start looks up the HookStart that hook()
 * returns.
 */
#include "game/levels/TreeName.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/levels/HookStart.h"

void TreeName::Start() {
    TarTree = eng::FindObjectOfType<HookStart>();
}

void TreeName::OnMouseEnter() {
    eng::Log::info("Clicked");
    eng::Log::info(gameObject().name());
    targetTree = gameObject().name();
}
