#pragma once
// Inside the physics library only: handing a contact to the components that hear it. Shared by
// the trigger and the collision delivery.
#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng::physics_detail {

// A collider that was removed, or whose object is on its way out, hears nothing more.
inline bool Gone(const ColliderRec* r) {
    return r->dead || r->collider->gameObject().destroying();
}

inline Rigidbody* BodyOf(const ColliderRec* r) {
    return r->body && !r->body->dead ? r->body->rb : nullptr;
}

// Each enabled component of an active object whose class has the hook, one engine boundary per
// call. A car's objects carry a dozen components and mostly one hears its contacts.
template <class F>
void CallOn(GameObject& go, Hook bit, const char* hook, F&& fn) {
    auto& list = go.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->overrides(bit) || !c->enabled() || !go.activeInHierarchy()) continue;
        Engine::GuardCall(*c, hook, [&] { fn(*c); });
    }
}

// Whether any component that Deliver would visit has the hook, switched on or not (one may be
// switched on by an earlier call of the same dispatch): what nobody can hear need not be built.
inline bool Heard(const ColliderRec* self, Hook bit) {
    auto any = [bit](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->overrides(bit)) return true;
        return false;
    };
    const GameObject& go = self->collider->gameObject();
    if (any(go)) return true;
    const Rigidbody* rb = BodyOf(self);
    return rb && &rb->gameObject() != &go && any(rb->gameObject());
}

// The collider's own object first, then its body's object if that is another one.
template <class F>
void Deliver(ColliderRec* self, Hook bit, const char* hook, F&& fn) {
    GameObject& go = self->collider->gameObject();
    CallOn(go, bit, hook, fn);
    Rigidbody* rb = BodyOf(self);
    if (rb && &rb->gameObject() != &go && !rb->gameObject().destroying()) CallOn(rb->gameObject(), bit, hook, fn);
}

}  // namespace eng::physics_detail
