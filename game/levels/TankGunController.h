#pragma once
// The tank's turret and gun. The turret (a body on a hinge to the hull) turns toward the aim
// point under torque, the barrel pitches toward it within its limits, and "Fire1" fires a shell
// with recoil, smoke and sound, at most once per reload time and while shells are left.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/physics/HingeJoint.h"

namespace eng {
class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace eng

class TankGunController : public eng::Component {
public:
    static constexpr const char* kFireButton = "fire1";
    static constexpr float kGroundSmokeDrop = 3;    // m below the hull
    static constexpr float kBarrelTurnRate = 5;     // slerp factor per second
    static constexpr float kSoundMinDistance = 30;  // m
    static constexpr float kMinPitch = 0.9f, kMaxPitch = 1.2f;

    eng::Ref<eng::GameObject> tank;  // the hull
    eng::Ref<eng::GameObject> barrel;
    int rotationTorque = 100;          // turning acceleration of the turret (rad/s²)
    float maximumAngularVelocity = 1;  // rad/s
    int maximumRotationLimit = 160;    // degrees to each side
    float minimumElevationLimit = 10;  // degrees down
    float maximumElevationLimit = 25;  // degrees up
    bool useLimitsForRotation = true;
    float rotationOfTheGun = 0;       // the turret's yaw, -180..180 degrees
    eng::Ref<eng::Transform> target;  // the aim point
    eng::PrefabRef bullet;            // the shell (a body)
    int bulletVelocity = 250;         // m/s
    int recoilForce = 500;            // m/s of speed change on the turret
    int ammo = 15;
    float reloadTime = 3;                // s between shots
    eng::Ref<eng::Transform> barrelOut;  // the muzzle
    eng::AudioClipRef fireSoundClip;
    eng::PrefabRef groundSmoke, fireSmoke;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    float inputSteer() const { return inputSteer_; }
    float rotationVelocity() const { return rotationVelocity_; }
    float loadingTime() const { return loadingTime_; }

private:
    void Shoot();

    std::vector<eng::Ref<eng::BoxCollider>> colliders;
    eng::Ref<eng::HingeJoint> joint;
    eng::JointLimits jointRotationLimit;
    eng::Ref<eng::Rigidbody> body_;
    float inputSteer_ = 0;
    float rotationVelocity_ = 0;
    float loadingTime_ = 3;  // starts full: the first shot is ready
    eng::Ref<eng::GameObject> fireSoundSource;
};
