/*
 * Runs a turret that aims itself and fires on a button. Update counts the reload time, fires and
 * keeps the hinge limits current, while FixedUpdate steers the body by torque toward the target
 * and swings the barrel to the same point. Shoot restarts the reload count and spends one shell.
 * References are checked before use, so a missing one skips the work that needs it.
 */
#include "game/levels/TankGunController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {
// An angle in 0..360 as -180..180.
float Signed(float degrees) {
    return degrees > 0 && degrees < 180 ? degrees : degrees - 360;
}
glm::quat LookRotation(const glm::vec3& dir) {
    glm::vec3 z = glm::normalize(dir);
    glm::vec3 up{0, 1, 0};
    // For a direction almost straight up or down, the cross product with world up is close to zero
    // and cannot be normalised reliably, so the z axis stands in as up.
    if (std::abs(glm::dot(z, up)) > 0.9999f) up = {0, 0, 1};
    glm::vec3 x = glm::normalize(glm::cross(up, z));
    glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}
}  // namespace

void TankGunController::Start() {
    body_ = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* rb = body_.get()) {
        rb->maxAngularVelocity = maximumAngularVelocity;
        rb->interpolation = eng::RigidbodyInterpolation::Interpolate;
    }
    for (eng::BoxCollider* c : gameObject().GetComponentsInChildren<eng::BoxCollider>(true)) {
        colliders.emplace_back(c);
        // The tag makes triggers that test for Player, such as the stop volume in Traffic, react
        // to these boxes.
        c->gameObject().setTag("Player");
    }
    joint = GetComponent<eng::HingeJoint>();
}

void TankGunController::Update() {
    loadingTime_ += eng::Time::deltaTime();
    if (eng::Input::GetKeyDown(kFireButton) && loadingTime_ > reloadTime && ammo > 0) Shoot();

    if (eng::HingeJoint* hinge = joint.get()) {
        if (!useLimitsForRotation) {
            hinge->useLimits = false;
        } else {
            // Rebuilt every frame, so a changed maximumRotationLimit or flag takes effect at the
            // next update.
            jointRotationLimit.min = -float(maximumRotationLimit);
            jointRotationLimit.max = float(maximumRotationLimit);
            hinge->limits = jointRotationLimit;
            hinge->useLimits = true;
        }
    }
}

void TankGunController::Shoot() {
    eng::Transform& turret = transform();
    // VelocityChange ignores mass, so the kick backward is the same however heavy the turret is.
    if (eng::Rigidbody* rb = body_.get())
        rb->AddForce(turret.forward() * -float(recoilForce), eng::ForceMode::VelocityChange);

    if (eng::Transform* muzzle = barrelOut.get()) {
        if (bullet) {
            eng::GameObject& shell = eng::Instantiate(bullet, muzzle->position(), muzzle->rotation());
            if (auto* rb = shell.GetComponent<eng::Rigidbody>())
                rb->setVelocity(rb->velocity() + muzzle->forward() * float(bulletVelocity));
        }
        if (fireSmoke) eng::Instantiate(fireSmoke, muzzle->position(), muzzle->rotation());
    }
    if (eng::GameObject* hull = tank.get(); hull && groundSmoke)
        eng::Instantiate(groundSmoke, hull->transform().position() - glm::vec3(0, kGroundSmokeDrop, 0),
                         hull->transform().rotation());

    // Each shot gets a sound object of its own, parented to the turret, so a new shot does not
    // restart the source of the one before.
    eng::GameObject& sound = gameObject().scene().CreateGameObject("FireSound");
    sound.transform().SetPositionAndRotation(turret.position(), turret.rotation());
    sound.transform().SetParent(&turret, true);
    auto& source = sound.AddComponent<eng::AudioSource>();
    source.minDistance = kSoundMinDistance;
    source.clip = fireSoundClip;
    source.pitch = eng::Random::range(kMinPitch, kMaxPitch);
    source.Play();
    eng::Destroy(sound, fireSoundClip ? fireSoundClip->length : 0.0f);
    fireSoundSource = sound;

    loadingTime_ = 0;
    --ammo;
}

void TankGunController::FixedUpdate() {
    eng::Transform& turret = transform();
    rotationOfTheGun = Signed(turret.localEulerAngles().y);

    eng::Transform* aim = target.get();
    if (!aim) return;
    const glm::vec3 v = turret.InverseTransformPoint(aim->position());
    const float len = glm::length(v);
    // In the turret's own frame this is the sine of the sideways angle: a target at (3, 0, 4) has
    // length 5 and gives 0.6, to the right.
    inputSteer_ = len > 0 ? v.x / len : 0;

    eng::Rigidbody* rb = body_.get();
    if (rb) {
        rotationVelocity_ = turret.InverseTransformDirection(rb->angularVelocity()).y;
        // Size times sign gives back the signed steer, so 0.6 with a torque of 100 gives 60 and
        // -0.6 gives -60; the push fades as the turret lines up.
        const float turn = std::abs(inputSteer_) * float(rotationTorque) * (inputSteer_ > 0 ? 1.0f : -1.0f);
        rb->AddRelativeTorque({0, turn, 0}, eng::ForceMode::Acceleration);
    }

    if (eng::GameObject* b = barrel.get()) {
        eng::Transform& bt = b->transform();
        const glm::vec3 dir = aim->position() - turret.position();
        if (glm::length(dir) > 1e-6f) {
            // The cap at 1 keeps a long step from swinging past the aim; a step of 0.02 s covers
            // 0.1 of the remaining turn.
            const float t = std::min(1.0f, kBarrelTurnRate * eng::Time::fixedDeltaTime());
            bt.setRotation(glm::slerp(bt.rotation(), LookRotation(dir), t));
        }
        // Downward pitch reads as a small positive angle and upward pitch counts back from 360.
        // With the default limits 30 is clamped to 10, while 330 becomes -30 and is clamped to
        // -25. Both branches zero the other two angles, leaving yaw to the turret.
        const float pitch = bt.localEulerAngles().x;
        if (pitch > 0 && pitch < 180)
            bt.setLocalEulerAngles({std::clamp(pitch, -minimumElevationLimit, minimumElevationLimit), 0, 0});
        else if (pitch > 180 && pitch < 360)
            bt.setLocalEulerAngles(
                {std::clamp(pitch - 360, -maximumElevationLimit, maximumElevationLimit), 0, 0});
    }
}
