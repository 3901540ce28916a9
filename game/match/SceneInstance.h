#pragma once
// The lazy single-instance lookup the match components share: the cached component while it
// lives, otherwise the one found in the loaded scene (then cached). It never creates one.
#include "engine/core/Engine.h"

namespace match {

template <class T>
T* SceneInstance() {
    static eng::PerEngine<eng::Ref<T>> slot;
    eng::Ref<T>& cached = slot.get();
    if (T* live = cached.get(); live && !live->gameObject().destroying()) return live;
    T* found = eng::FindObjectOfType<T>();
    cached = found;
    return found;
}

}  // namespace match
