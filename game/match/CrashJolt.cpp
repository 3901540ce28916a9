/*
 * Turns sudden velocity changes of the player's body into a fading camera shake. FixedUpdate keeps
 * a ring of recent velocities and hands the measured change to Knock, which sets the peak and
 * switches the shake on. Update then fades the strength in real time and calls StopShake at the
 * end.
 */
#include "game/match/CrashJolt.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/KDX_VehicleCamera.h"
#include "game/util/CameraShake.h"

void CrashJolt::Start() {
    if (CameraShake* s = shake.get()) {
        s->bigSpeed = kBigSpeed;
        s->smallSpeed = kSmallSpeed;
        s->bigRadius = 0;
        s->smallRadius = 0;
    }
}

void CrashJolt::FixedUpdate() {
    if (!body)
        if (auto* cam = GetComponent<KDX_VehicleCamera>()) body = cam->playerRigid;
    eng::Rigidbody* b = body.get();
    if (b != watched_.get()) {  // a new vehicle (or none): start measuring afresh
        // Velocities of two different bodies must not be compared, so the ring has to fill again
        // before anything is measured.
        watched_ = b;
        filled_ = 0;
    }
    const float dt = eng::Time::fixedDeltaTime();
    if (!b || b->isKinematic) return;
    head_ = (head_ + 1) % int(history_.size());
    history_[std::size_t(head_)] = b->velocity();
    filled_ = std::min(filled_ + 1, int(history_.size()));
    if (filled_ < int(history_.size())) return;
    // The ring holds six samples, so the slot after head_ is the oldest, five steps back: with
    // head_ at 2 it is slot 3.
    const glm::vec3 old = history_[std::size_t((head_ + 1) % int(history_.size()))];
    const glm::vec3 fall = b->useGravity ? eng::Physics::gravity() * (dt * kWindowSteps) : glm::vec3(0);
    lastKnock_ = glm::length(b->velocity() - old - fall);
    Knock(lastKnock_);
}

void CrashJolt::Knock(float knock) {
    if (knock < kKnock) return;
    // A knock of 9 m/s lies halfway between 4 and 14, giving 0.3 + 0.7 * 0.5 = 0.65 of the full
    // jolt.
    const float share =
        kMinShare + (1 - kMinShare) * std::clamp((knock - kKnock) / (kHardestKnock - kKnock), 0.0f, 1.0f);
    // A knock that goes on over several steps (a crash, the springs bottoming out) keeps the jolt
    // at its height until it eases; a weaker one never cuts a stronger jolt short.
    if (share <= strength_) return;
    peak_ = share;
    strength_ = share;
    elapsed_ = 0;
    if (CameraShake* s = shake.get()) s->setEnabled(true);
}

void CrashJolt::Update() {
    if (strength_ <= 0) return;
    elapsed_ += eng::Time::unscaledDeltaTime();
    const float left = std::max(0.0f, 1 - elapsed_ / kDuration);
    // Squared, so it drops fast at first: after 0.2 of the 0.4 s, a quarter of the peak is left.
    strength_ = peak_ * left * left;
    CameraShake* s = shake.get();
    if (left <= 0 || !s) {
        StopShake();
        return;
    }
    s->bigRadius = kBigRadius * strength_;
    s->smallRadius = kSmallRadius * strength_;
}

void CrashJolt::StopShake() {
    strength_ = 0;
    if (CameraShake* s = shake.get()) {
        s->bigRadius = 0;
        s->smallRadius = 0;
        s->setEnabled(false);
        // The shake may stop off centre, so the camera is put back at its rest position.
        if (eng::Transform* t = s->myTransform.get()) t->setLocalPosition(s->initPos);
    }
}
