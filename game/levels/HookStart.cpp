#include "game/levels/HookStart.h"

#include "engine/core/Engine.h"

HookStart::Flags& HookStart::flags() {
    static eng::PerEngine<Flags> slot;
    return slot.get();
}

void HookStart::OnEnable() {
    hookfalse() = false;
}
