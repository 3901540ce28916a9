#include "game/match/KDX_VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/match/MatchVehicle.h"

namespace {
float Fraction(float rate, float dt) {
    return std::clamp(rate * dt, 0.0f, 1.0f);
}
}  // namespace

float KDX_VehicleCamera::TargetFov(float kmh) const {
    return minimumFOV + (maximumFOV - minimumFOV) * std::min(kmh / kFullFovSpeed, 1.0f);
}

float KDX_VehicleCamera::ShortWayYaw(float current, float wanted, float fraction) {
    float d = std::fmod(wanted - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return current + fraction * d;
}

void KDX_VehicleCamera::SetPlayerCar(eng::GameObject* vehicle) {
    set_playerCar(vehicle ? &vehicle->transform() : nullptr);
}

void KDX_VehicleCamera::set_playerCar(eng::Transform* vehicle) {
    playerCar = vehicle;
    HandOver();
}

void KDX_VehicleCamera::HandOver() {
    eng::Transform* car = playerCar.get();
    if (!car) return;
    playerRigid = car->GetComponent<eng::Rigidbody>();
    transform().setPosition(car->position());
    if (!highwayCam)
        transform().setRotation(car->rotation() * eng::Transform::FromEuler({kHandOverPitch, 0, 0}));
    match::ApplyCameraSettings(car->gameObject());
}

void KDX_VehicleCamera::Awake() {
    cam = GetComponentInChildren<eng::Camera>(true);
}

void KDX_VehicleCamera::Start() {
    if (eng::Transform* car = playerCar.get()) playerRigid = car->GetComponent<eng::Rigidbody>();
}

void KDX_VehicleCamera::Update() {
    eng::Transform* car = playerCar.get();
    if (!car) return;
    eng::Rigidbody* body = car->GetComponent<eng::Rigidbody>();
    if (body != playerRigid.get()) playerRigid = body;
    if (!body) return;
    const float dt = eng::Time::deltaTime();

    glm::vec3 local = car->InverseTransformDirection(body->velocity());
    float targetTilt = std::clamp(kTiltPerMs * local.x, -maximumTilt, maximumTilt);
    tiltAngle += (targetTilt - tiltAngle) * Fraction(kSmoothing, dt);

    float kmh = glm::length(body->velocity()) * 3.6f;
    if (eng::Camera* c = cam.get())
        c->fieldOfView += (TargetFov(kmh) - c->fieldOfView) * Fraction(kSmoothing, dt);
}

void KDX_VehicleCamera::LateUpdate() {
    eng::Transform* car = playerCar.get();
    eng::Rigidbody* body = playerRigid.get();
    if (!car || !body) return;
    const float dt = eng::Time::deltaTime();

    float forwardKmh = body->transform().InverseTransformDirection(body->velocity()).z * 3.6f;
    float wanted = car->eulerAngles().y;
    if (forwardKmh < kReverseSpeed && reverseCam) wanted += 180.0f;
    float yaw = ShortWayYaw(transform().eulerAngles().y, wanted, Fraction(rotationDamping, dt));

    glm::vec3 rig = transform().position();
    glm::vec3 target = car->position();
    float y = rig.y + (target.y + height - rig.y) * Fraction(heightDamping, dt);

    glm::vec3 pos = target - eng::Transform::FromEuler({0, yaw, 0}) * glm::vec3(0, 0, 1) * distance;
    pos.y = y;
    if (highwayCam) pos.x = 0;
    transform().setPosition(pos);
    if (highwayCam) return;

    transform().LookAt(target + glm::vec3(0, heightOffset, 0));
    glm::vec3 e = transform().eulerAngles();
    e.z = std::clamp(tiltAngle, -kMaxRoll, kMaxRoll);
    transform().setEulerAngles(e);
}
