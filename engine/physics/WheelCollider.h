#pragma once
// A ray-cast wheel on a child object of a body. Each physics step it casts down from its
// object's position along the body's down axis, pushes the body up with a spring and damper,
// and passes drive, brake and side grip to the ground within the tyre's friction.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace physics_detail {
struct WheelRec;
}

struct JointSpring {
    float spring = 35000;         // N/m
    float damper = 4500;          // N·s/m
    float targetPosition = 0.5f;  // rest point along the travel, 0 = fully out, 1 = fully in
};

struct WheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 forwardDir{0.0f};
    glm::vec3 sidewaysDir{0.0f};
    float force = 0;         // suspension force (N)
    float forwardSlip = 0;   // share of the grip the drive or brake asked for beyond the limit
    float sidewaysSlip = 0;  // sideways speed at the contact (m/s)
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    float radius = 0.4f;              // m
    float suspensionDistance = 0.3f;  // travel (m)
    JointSpring suspensionSpring;
    float wheelMass = 20;           // kg, for the spin of a wheel off the ground
    float forwardFriction = 1.0f;   // grip along the wheel (multiplies the load)
    float sidewaysFriction = 1.0f;  // grip across the wheel
    float motorTorque = 0;          // N·m, positive drives forward
    float brakeTorque = 0;          // N·m, ≥ 0
    float steerAngle = 0;           // degrees about the body's up axis, positive towards +x
    // Height above the tyre's contact where the grip pushes the body (m). Low points let a tall
    // vehicle roll over on a side slope or in a hard turn, as it would.
    float forceAppPointDistance = 0;

    WheelCollider();
    ~WheelCollider() override;

    bool isGrounded() const;
    // False when the wheel is off the ground.
    bool GetGroundHit(WheelHit& hit) const;
    float rpm() const;  // spin of the wheel (revolutions per minute), positive rolling forward
    // Where the wheel's model belongs: centre and rotation (steer and spin included).
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    physics_detail::WheelRec* rec_ = nullptr;
};

}  // namespace eng
