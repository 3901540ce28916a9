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

// Each enabled component of an active object, one engine boundary per call.
template <class F>
void CallOn(GameObject& go, const char* hook, F&& fn) {
    auto& list = go.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->enabled() || !go.activeInHierarchy()) continue;
        Engine::GuardCall(*c, hook, [&] { fn(*c); });
    }
}

// The collider's own object first, then its body's object if that is another one.
template <class F>
void Deliver(ColliderRec* self, const char* hook, F&& fn) {
    GameObject& go = self->collider->gameObject();
    CallOn(go, hook, fn);
    Rigidbody* rb = BodyOf(self);
    if (rb && &rb->gameObject() != &go && !rb->gameObject().destroying()) CallOn(rb->gameObject(), hook, fn);
}

}  // namespace eng::physics_detail
