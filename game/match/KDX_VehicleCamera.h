#pragma once
// The chase camera: a rig with the rendering camera as a child. Given the player vehicle it
// follows behind it at a set distance and height, turns with its heading (swinging behind it
// when it reverses), widens the view with speed and rolls a little with sideways drift. The
// highway variant stays on the road's centre line and never turns. The player picks a view (the
// high chase that looks ahead along the way, or the close one behind the truck) and can drag a
// finger over the world to look around; let go, the view swings back behind the truck.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/vehicle/ChaseCamera.h"

namespace eng {
class Camera;
class GameObject;
class Rigidbody;
}  // namespace eng

// The kit knows it as its chase camera (`distance` and `height` live there).
class KDX_VehicleCamera : public eng::ChaseCamera {
public:
    static constexpr float kHandOverPitch = 10;  // degrees, looking down onto the vehicle
    static constexpr float kFullFovSpeed = 200;  // km/h
    static constexpr float kTiltPerMs = 2;       // degrees of tilt per m/s of sideways drift
    static constexpr float kSmoothing = 5;       // per second, tilt and field of view
    static constexpr float kReverseSpeed = -2;   // km/h: reversing faster swings the camera
    static constexpr float kMaxRoll = 10;        // degrees
    enum class View { Chase = 0, Close = 1 };
    static constexpr int kViews = 2;
    // Per view: distance and height over the vehicle's own, and how far ahead it looks (m).
    static constexpr float kViewDistance[kViews] = {1.3f, 0.8f};
    static constexpr float kViewHeight[kViews] = {1.45f, 0.7f};
    static constexpr float kViewLookAhead[kViews] = {7, 2};
    static constexpr float kDragDegreesPerPixel = 0.3f;
    static constexpr float kLookBackRate = 2;  // per second, back behind the truck after a drag

    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::Transform> playerCar;
    eng::Ref<eng::Rigidbody> playerRigid;  // the followed vehicle's body
    float heightOffset = 0.75f;            // m above the pivot that the camera looks at
    float heightDamping = 2;               // per second
    float rotationDamping = 3;             // per second
    float minimumFOV = 50;                 // degrees at rest
    float maximumFOV = 70;                 // degrees at 200 km/h and above
    float maximumTilt = 15;                // degrees
    float tiltAngle = 0;                   // degrees, smoothed
    bool reverseCam = true;
    bool highwayCam = false;
    View view = View::Chase;
    float lookYaw = 0;  // degrees the player has dragged the view round, easing back to 0

    static constexpr float kDefaultDistance = 10;  // m behind the vehicle
    static constexpr float kDefaultHeight = 5;     // m above the vehicle's pivot
    KDX_VehicleCamera() {
        distance = kDefaultDistance;
        height = kDefaultHeight;
    }

    // Follows `vehicle` from now on (null: nothing changes).
    void SetPlayerCar(eng::GameObject* vehicle);
    eng::Transform* _playerCar() const { return playerCar.get(); }
    void set_playerCar(eng::Transform* vehicle);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The next view, in turn.
    void NextView();
    // The field of view the camera eases towards at `kmh`.
    float TargetFov(float kmh) const;
    // Moves the heading `current` towards `wanted` by `fraction` of the shorter way round.
    static float ShortWayYaw(float current, float wanted, float fraction);

private:
    void HandOver();
    void DragToLook(float dt);
    int dragPointer_ = -1;
    float followYaw_ = 0;  // degrees: the heading the chase eases along
    float lookedYaw_ = 0;  // degrees the rig was left pointing at the end of the last frame
    glm::vec2 dragFrom_{0, 0};
};
