/*
 * Raises a body's drag while tagged colliders overlap the pit, counting them so that a truck with
 * several colliders is slowed once and restored when the last one leaves.
 */
#include "game/levels/MudDrag.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void MudDrag::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* rb = other.attachedRigidbody();
    if (!rb || !(other.CompareTag("Player") || other.CompareTag("Truck"))) return;
    if (inside_++ == 0) {
        before_ = rb->drag;
        rb->drag = kMudDrag;
        body_ = rb;
    }
}

void MudDrag::OnTriggerExit(eng::Collider& other) {
    if (!other.attachedRigidbody() || !(other.CompareTag("Player") || other.CompareTag("Truck"))) return;
    if (inside_ > 0 && --inside_ == 0)
        if (eng::Rigidbody* rb = body_.get()) rb->drag = before_;
}
