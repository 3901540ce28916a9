#pragma once
// A body that the physics world moves. Its colliders are the ones on its object and below it
// (down to the next body). Plain fields may be changed at any time; the world applies them
// before its next step. Velocities and forces act on the live body.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace physics_detail {
struct BodyRec;
}

enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody : public Component {
public:
    float mass = 1;             // kg, > 0
    float drag = 0;             // linear damping (1/s)
    float angularDrag = 0.05f;  // angular damping (1/s)
    bool useGravity = true;
    bool isKinematic = false;                 // moved by its transform only; the pose is kept when switched
    std::uint32_t constraints = kFreezeNone;  // RigidbodyConstraints flags
    float maxAngularVelocity = 7;             // rad/s
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;  // read by the renderer

    Rigidbody();
    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // rad/s, world frame
    void setAngularVelocity(const glm::vec3& w);

    // Centre of mass in the body's own frame. Until set, it follows the colliders.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Velocity of a world point fixed to the body.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    physics_detail::BodyRec* rec_ = nullptr;
    // Held until the body joins the world.
    glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
    bool comSet_ = false;
    glm::vec3 com_{0.0f};
};

}  // namespace eng
