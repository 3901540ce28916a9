/*
 * Works in two passes per frame. Update eases the inputs (dragged yaw, tilt, field of view) and
 * refreshes the body reference; LateUpdate then turns them into the rig's position and rotation.
 * Both stop early without a vehicle or its body. The dragged yaw is kept apart from the chase
 * heading, so letting go eases the view back without disturbing the follow.
 */
#include "game/match/KDX_VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiEventSystem.h"
#include "game/match/MatchVehicle.h"

namespace {
float Fraction(float rate, float dt) {
    // The cap at 1 makes a long frame land on the target instead of overshooting: rate 5 gives 0.1
    // at 0.02 s, but 1 rather than 2.5 at 0.5 s.
    return std::clamp(rate * dt, 0.0f, 1.0f);
}
}  // namespace

float KDX_VehicleCamera::TargetFov(float kmh) const {
    return minimumFOV + (maximumFOV - minimumFOV) * std::min(kmh / kFullFovSpeed, 1.0f);
}

float KDX_VehicleCamera::ShortWayYaw(float current, float wanted, float fraction) {
    float d = std::fmod(wanted - current, 360.0f);
    if (d < 0) d += 360.0f;
    // From 350 to 10 the difference is -340, wrapped to 20, so the heading goes on through 360.
    // From 10 to 350 it is 340, which becomes -20 here. The result may lie outside 0 to 360.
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

// Puts the rig right on the vehicle with no easing; the next LateUpdate sets the distance at once
// and eases the height up from there.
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

void KDX_VehicleCamera::NextView() {
    view = View((int(view) + 1) % kViews);
}

// A finger (or the mouse) held on the world, not on a control, turns the view round the truck.
void KDX_VehicleCamera::DragToLook(float dt) {
    eng::Engine& e = eng::Engine::Current();
    const auto& pointers = e.input().pointers();
    auto held = pointers.find(dragPointer_);
    if (held == pointers.end() || !held->second.down) {
        dragPointer_ = -1;
        for (const auto& [id, p] : pointers)
            if (p.down && !e.ui().pointerHeldOnUi(id) && !e.ui().pointerOverUi(id)) {
                dragPointer_ = id;
                // Starting from the current position makes the first step of a drag zero, so the
                // view does not jump when touched.
                dragFrom_ = p.position;
                break;
            }
    }
    if (dragPointer_ < 0) {
        lookYaw -= lookYaw * Fraction(kLookBackRate, dt);
        return;
    }
    const glm::vec2 at = pointers.at(dragPointer_).position;
    // A drag of 100 pixels turns the view 30 degrees.
    lookYaw = std::clamp(lookYaw + (at.x - dragFrom_.x) * kDragDegreesPerPixel, -180.0f, 180.0f);
    dragFrom_ = at;
}

void KDX_VehicleCamera::Update() {
    eng::Transform* car = playerCar.get();
    if (!car) return;
    eng::Rigidbody* body = car->GetComponent<eng::Rigidbody>();
    if (body != playerRigid.get()) playerRigid = body;
    if (!body) return;
    const float dt = eng::Time::deltaTime();
    // Unscaled time keeps the swing back at the same pace when the game clock runs slower or
    // faster.
    if (!highwayCam) DragToLook(eng::Time::unscaledDeltaTime());

    glm::vec3 local = car->InverseTransformDirection(body->velocity());
    // A sideways drift of 3 m/s asks for 6 degrees; with the default limit, anything from 7.5 m/s
    // up asks for 15.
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
    const int v = highwayCam ? 0 : int(view);
    // With the default distance and height, Chase sits 13 m back and 7.25 m up, Close 8 m and 3.5
    // m.
    const float along = highwayCam ? distance : distance * kViewDistance[v];
    const float up = highwayCam ? height : height * kViewHeight[v];
    // The chase heading eases round from where the rig points (unless only our own look-ahead
    // turned it); the player's drag is laid over it at once.
    const float rigYaw = transform().eulerAngles().y;
    // LookAt leaves the rig's yaw different from the chase heading, so reading it back every frame
    // would corrupt followYaw_. It is taken over only when something else, such as HandOver, has
    // turned the rig. The remainder makes 359.995 and 0 count as equal.
    if (std::abs(std::remainder(rigYaw - lookedYaw_, 360.0f)) > 0.01f) followYaw_ = rigYaw - lookYaw;
    followYaw_ = ShortWayYaw(followYaw_, wanted, Fraction(rotationDamping, dt));
    const float yaw = followYaw_ + lookYaw;

    glm::vec3 rig = transform().position();
    glm::vec3 target = car->position();
    // Only the height lags; the distance behind is exact each frame.
    float y = rig.y + (target.y + up - rig.y) * Fraction(heightDamping, dt);

    glm::vec3 pos = target - eng::Transform::FromEuler({0, yaw, 0}) * glm::vec3(0, 0, 1) * along;
    pos.y = y;
    if (highwayCam) pos.x = 0;
    transform().setPosition(pos);
    if (highwayCam) return;

    // Ahead along the way, so the trail in front shows, not the tailgate.
    glm::vec3 ahead = car->forward();
    ahead.y = 0;
    // When the vehicle points almost straight up or down, the flattened vector is too short to
    // normalize and is used as it is.
    if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead) * kViewLookAhead[v];
    if (forwardKmh < kReverseSpeed && reverseCam) ahead = -ahead;
    transform().LookAt(target + glm::vec3(0, heightOffset, 0) + ahead);
    glm::vec3 e = transform().eulerAngles();
    // Roll is applied after LookAt, which sets the whole rotation. tiltAngle may reach
    // maximumTilt, but the picture rolls no further than kMaxRoll.
    e.z = std::clamp(tiltAngle, -kMaxRoll, kMaxRoll);
    transform().setEulerAngles(e);
    lookedYaw_ = transform().eulerAngles().y;
}
