#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

namespace eng {

using namespace physics_detail;

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (rec_)
        if (auto* e = Engine::TryCurrent())
            if (auto* w = PhysicsWorld::Find(*e)) w->impl().RemoveWheel(rec_);
}

void WheelCollider::OnEnable() {
    if (!rec_) rec_ = PhysicsWorld::Of(Engine::Current()).impl().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (!rec_) return;
    if (auto* w = PhysicsWorld::Find(Engine::Current())) w->impl().RemoveWheel(rec_);
    rec_ = nullptr;
}

bool WheelCollider::isGrounded() const {
    return rec_ && rec_->grounded;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = rec_->hit;
    return true;
}

float WheelCollider::rpm() const {
    return rec_ ? rec_->omega * 60.0f / (2.0f * glm::pi<float>()) : 0.0f;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return rec_ && rec_->body && !rec_->body->dead ? rec_->body->rb : nullptr;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    Rigidbody* rb = attachedRigidbody();
    glm::quat bodyRot = rb ? rb->transform().rotation() : transform().rotation();
    glm::vec3 up = bodyRot * glm::vec3(0, 1, 0);
    float drop = rec_ && rec_->grounded ? rec_->distance - radius : std::max(0.0f, suspensionDistance);
    position = transform().position() - up * drop;
    float spin = rec_ ? rec_->spin : 0.0f;
    rotation = bodyRot * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spin, glm::vec3(1, 0, 0));
}

// Each wheel before the step: ground ray, spring and damper, then the tyre's grip, shared out
// by the body's mass over its wheels.
void PhysicsWorld::Impl::StepWheels(double dt) {
    if (dt <= 0) return;
    const float h = float(dt);
    for (auto& wp : wheels) {
        WheelRec& w = *wp;
        if (w.dead) continue;
        WheelCollider& wc = *w.wheel;
        BodyRec* b = w.body;
        w.grounded = false;
        w.hit = {};
        float travel = std::max(0.0f, wc.suspensionDistance);
        float r = std::max(0.01f, wc.radius);
        float len = travel + r;
        float inertia = std::max(0.05f, 0.5f * wc.wheelMass * r * r);
        auto freeSpin = [&] {
            w.compression = 0;
            w.distance = len;
            float brake = wc.brakeTorque * (w.omega > 0 ? -1.0f : 1.0f);
            float next = w.omega + (wc.motorTorque + brake) / inertia * h;
            if (wc.brakeTorque > 0 && next * w.omega < 0) next = 0;
            w.omega = next * 0.995f;
            w.spin = std::fmod(w.spin + w.omega * h, 2.0f * glm::pi<float>());
        };
        if (!b || !b->inWorld || b->kinematic) {
            freeSpin();
            continue;
        }
        btRigidBody& body = *b->body;
        glm::quat rot = ToGlm(body.getWorldTransform().getRotation());
        glm::vec3 up = rot * glm::vec3(0, 1, 0);
        glm::vec3 origin = wc.transform().position();
        RaycastHit hit;
        if (!Ray(origin, -up, &hit, len, ~(1u << 2), false, b)) {
            freeSpin();
            continue;
        }
        float x = len - hit.distance;
        float springSpeed = (x - w.compression) / h;
        w.compression = x;
        w.distance = hit.distance;
        float k = wc.suspensionSpring.spring, c = wc.suspensionSpring.damper;
        float load = k * x + c * springSpeed;
        if (x > travel) load += 10.0f * k * (x - travel);  // bump stop
        load = std::max(load, 0.0f);

        glm::vec3 n = hit.normal;
        glm::quat steer = rot * glm::angleAxis(glm::radians(wc.steerAngle), glm::vec3(0, 1, 0));
        glm::vec3 fwd = steer * glm::vec3(0, 0, 1);
        fwd -= n * glm::dot(fwd, n);
        if (glm::dot(fwd, fwd) < 1e-8f) fwd = steer * glm::vec3(0, 0, 1);
        fwd = glm::normalize(fwd);
        glm::vec3 side = glm::normalize(glm::cross(n, fwd));  // +x right of +z forward, +y up

        glm::vec3 centre = origin - up * (hit.distance - r);
        btVector3 com = body.getCenterOfMassPosition();
        btVector3 rel = ToBt(centre) - com;
        glm::vec3 v = ToGlm(body.getVelocityInLocalPoint(rel));
        float vLong = glm::dot(v, fwd), vLat = glm::dot(v, side);

        // The force that would stop this point along a direction in one step, shared by the
        // body's wheels: the body's mass as seen at the point, turning included.
        const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
        float wheelsOn = float(std::max(1, b->wheelCount));
        auto stopping = [&](const glm::vec3& dir) {
            btVector3 d = ToBt(dir);
            btVector3 rxd = rel.cross(d);
            float k = float(body.getInvMass() + d.dot((invI * rxd).cross(rel)));
            return k > 1e-9f ? 1.0f / k / h / wheelsOn : 0.0f;
        };
        float stopLong = stopping(fwd), stopLat = stopping(side);
        float drive = wc.motorTorque / r;
        float hold = std::max(0.0f, wc.brakeTorque) / r + 0.012f * load;  // brake and rolling resistance
        float longForce = drive + std::clamp(-vLong * stopLong, -hold, hold);
        float latForce = -vLat * stopLat * 0.8f;
        float maxLong = wc.forwardFriction * load, maxLat = wc.sidewaysFriction * load;
        float slip = 0;
        if (std::fabs(longForce) > maxLong) {
            slip = maxLong > 0 ? (std::fabs(longForce) - maxLong) / maxLong : 1.0f;
            longForce = std::copysign(maxLong, longForce);
        }
        latForce = std::clamp(latForce, -maxLat, maxLat);
        float grip = std::max(maxLong, maxLat);
        float total = std::sqrt(longForce * longForce + latForce * latForce);
        if (total > grip && total > 0) {
            longForce *= grip / total;
            latForce *= grip / total;
        }
        body.applyForce(ToBt(up * load), rel);
        glm::vec3 gripAt = hit.point + up * std::clamp(wc.forceAppPointDistance, 0.0f, r);
        body.applyForce(ToBt(fwd * longForce + side * latForce), ToBt(gripAt) - com);

        w.grounded = true;
        w.hit.point = hit.point;
        w.hit.normal = n;
        w.hit.forwardDir = fwd;
        w.hit.sidewaysDir = side;
        w.hit.force = load;
        w.hit.forwardSlip = slip;
        w.hit.sidewaysSlip = vLat;
        w.hit.collider = hit.collider;
        // A wheel on the ground rolls with it, and spins up when the drive overcomes the grip.
        w.omega =
            vLong / r + (slip > 0 && drive != 0 ? std::copysign(std::min(slip, 4.0f) * 3.0f, drive) : 0.0f);
        w.spin = std::fmod(w.spin + w.omega * h, 2.0f * glm::pi<float>());
    }
}

}  // namespace eng
