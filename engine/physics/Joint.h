#pragma once
// Joints tie a body to another body, or to the world when `connectedBody` is empty. The body is
// the one on the joint's object. Changes to the fields take effect before the next step.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Rigidbody;
namespace physics_detail {
struct JointRec;
}

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};            // in the body's object frame (m)
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // in the body's object frame
    float breakForce = 0;              // N; 0 = unbreakable

    Joint();
    ~Joint() override;

    void OnEnable() override;
    void OnDisable() override;
    bool broken() const { return broken_; }

private:
    friend class PhysicsWorld;
    friend class HingeJoint;
    physics_detail::JointRec* rec_ = nullptr;
    bool broken_ = false;
};

}  // namespace eng
