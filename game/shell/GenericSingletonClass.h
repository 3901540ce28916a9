#pragma once
// Base of the long-lived managers: one live instance per type, kept across scene loads. A later
// duplicate (brought in when a scene that holds one loads again) destroys its whole object at
// once and the first instance keeps its state.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"

template <class T>
class GenericSingletonClass : public eng::Component {
public:
    static T* Instance() {
        eng::Ref<T>& inst = instance();
        if (T* live = inst.get(); live && !live->gameObject().destroying()) return live;
        if (T* found = eng::FindObjectOfType<T>()) {
            inst = found;
            return found;
        }
        eng::GameObject& go = eng::GameObject::Create(std::string(eng::detail::TypeNameOf<T>()));
        // The creation hook stores the new component in `instance`.
        T& created = go.AddComponent<T>();
        if (!inst) inst = &created;
        return &created;
    }

    // The creation hook; derived types that extend it call this first.
    void Awake() override {
        eng::DontDestroyOnLoad(gameObject());
        eng::Ref<T>& inst = instance();
        T* live = inst.get();
        if (live && live != this && !live->gameObject().destroying()) {
            eng::Destroy(gameObject());
            return;
        }
        inst = static_cast<T*>(this);
    }

protected:
    static eng::Ref<T>& instance() {
        static eng::PerEngine<eng::Ref<T>> slot;
        return slot.get();
    }
};
