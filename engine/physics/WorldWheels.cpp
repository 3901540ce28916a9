#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// The wheel step, before Bullet's: each wheel casts down for the ground, pushes its body up
// with a spring and damper, and passes drive, brake and side grip to the ground within the
// tyre's friction, shared out by the body's mass over its wheels.
namespace eng {

using namespace physics_detail;

namespace {

// Rolling resistance: a share of the load that holds the wheel back (N per N).
constexpr float kRollingResistance = 0.012f;
// Stiffness of the bump stop past the end of the travel, as a multiple of the spring.
constexpr float kBumpStop = 10.0f;
// Share of the sideways stopping force the tyre asks for.
constexpr float kSideGrip = 0.8f;
// A wheel in the air loses this share of its spin each step.
constexpr float kAirSpinKept = 0.995f;
// Wheel spin past the rolling speed while the drive overcomes the grip: at most this slip
// counts, at this many rad/s per unit of slip.
constexpr float kMaxSpinSlip = 4.0f;
constexpr float kSpinPerSlip = 3.0f;

// Slack around the box that holds a car's wheel rays (m): the rays are built in another order
// than the box, and a leaf that only grazes it may not be lost to rounding.
constexpr float kRayBoxSlack = 0.01f;

// From the wheel's centre at full droop down to the tyre's contact (m).
float RayLength(const WheelCollider& wc) {
    return std::max(0.0f, wc.suspensionDistance) + std::max(0.01f, wc.radius);
}

// Where a wheel's object is in the world: its parent's pose applied to its own position, summed
// in the order the parent's matrix times the wheel's own would sum it, so the result is the
// wheel transform's position to the bit without building the wheel's whole matrix.
glm::vec3 WheelOrigin(const Transform& t) {
    const Transform* parent = t.parent();
    const glm::vec3 p = t.localPosition();
    if (!parent) return p;
    const glm::mat4& m = parent->localToWorldMatrix();
    return glm::vec3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]);
}

float WrapAngle(float spin) {
    // Within one turn fmod gives the angle back as it is: most steps need no library call.
    constexpr float kTurn = 2.0f * glm::pi<float>();
    return std::fabs(spin) < kTurn ? spin : std::fmod(spin, kTurn);
}

// Off the ground: the suspension hangs out, motor and brake act on the wheel's own inertia.
void SpinFree(WheelRec& w, const WheelCollider& wc, float len, float inertia, float h) {
    w.compression = 0;
    w.distance = len;
    float brake = wc.brakeTorque * (w.omega > 0 ? -1.0f : 1.0f);
    float next = w.omega + (wc.motorTorque + brake) / inertia * h;
    if (wc.brakeTorque > 0 && next * w.omega < 0) next = 0;
    w.omega = next * kAirSpinKept;
    w.spin = WrapAngle(w.spin + w.omega * h);
}

// Along and across the tyre, the forces that drive, brake and hold the wheel, each within the
// tyre's friction and both together within the larger of the two.
struct TyreForces {
    float longForce = 0, latForce = 0;
    float slip = 0;  // share of the grip asked for beyond the limit
};

TyreForces Grip(const WheelCollider& wc, float r, float load, float vLong, float vLat, float stopLong,
                float stopLat) {
    TyreForces f;
    float drive = wc.motorTorque / r;
    float hold = std::max(0.0f, wc.brakeTorque) / r + kRollingResistance * load;
    f.longForce = drive + std::clamp(-vLong * stopLong, -hold, hold);
    f.latForce = -vLat * stopLat * kSideGrip;
    float maxLong = wc.forwardFriction * load, maxLat = wc.sidewaysFriction * load;
    if (std::fabs(f.longForce) > maxLong) {
        f.slip = maxLong > 0 ? (std::fabs(f.longForce) - maxLong) / maxLong : 1.0f;
        f.longForce = std::copysign(maxLong, f.longForce);
    }
    f.latForce = std::clamp(f.latForce, -maxLat, maxLat);
    float grip = std::max(maxLong, maxLat);
    float total = std::sqrt(f.longForce * f.longForce + f.latForce * f.latForce);
    if (total > grip && total > 0) {
        f.longForce *= grip / total;
        f.latForce *= grip / total;
    }
    return f;
}

}  // namespace

void PhysicsWorld::Impl::StepWheels(double dt) {
    if (dt <= 0) return;
    const float h = float(dt);
    ++wheelSteps;
    // A car's wheels look for the ground near the car only: a box around all its rays, and one
    // walk of the trees for the leaves in it, serve all four rays.
    for (auto& wp : wheels) {
        WheelRec& w = *wp;
        BodyRec* b = w.body;
        if (w.dead || !b || !b->inWorld || b->kinematic) continue;
        // The body's turn and up axis serve all its wheels this step.
        const bool first = b->wheelStep != wheelSteps;
        if (first) {
            b->wheelRot = ToGlm(b->body->getWorldTransform().getRotation());
            b->wheelUp = b->wheelRot * glm::vec3(0, 1, 0);
        }
        w.up = b->wheelUp;
        w.origin = WheelOrigin(w.wheel->transform());
        const glm::vec3 end = w.origin - w.up * RayLength(*w.wheel);
        const glm::vec3 lo = glm::min(w.origin, end) - kRayBoxSlack,
                        hi = glm::max(w.origin, end) + kRayBoxSlack;
        if (first) {
            b->wheelStep = wheelSteps;
            b->wheelLo = lo;
            b->wheelHi = hi;
            b->wheelLeaves.clear();
            b->wheelLeavesFound = false;
        } else {
            b->wheelLo = glm::min(b->wheelLo, lo);
            b->wheelHi = glm::max(b->wheelHi, hi);
        }
    }
    for (auto& wp : wheels) {
        BodyRec* b = wp->body;
        if (wp->dead || !b || b->wheelStep != wheelSteps || b->wheelLeavesFound) continue;
        GatherRayLeaves(b->wheelLo, b->wheelHi, b, b->wheelLeaves);
        b->wheelLeavesFound = true;
    }
    for (auto& wp : wheels)
        if (!wp->dead) StepWheel(*wp, h);
}

void PhysicsWorld::Impl::StepWheel(WheelRec& w, float h) {
    WheelCollider& wc = *w.wheel;
    BodyRec* b = w.body;
    w.grounded = false;
    w.hit = {};
    float travel = std::max(0.0f, wc.suspensionDistance);
    float r = std::max(0.01f, wc.radius);
    float len = RayLength(wc);
    float inertia = std::max(0.05f, 0.5f * wc.wheelMass * r * r);
    if (!b || !b->inWorld || b->kinematic) {
        SpinFree(w, wc, len, inertia, h);
        return;
    }
    btRigidBody& body = *b->body;
    const glm::quat rot = b->wheelRot;
    const glm::vec3 up = w.up;
    const glm::vec3 origin = w.origin;
    RaycastHit hit;
    if (!Ray(origin, -up, &hit, len, ~(1u << 2), false, b, &b->wheelLeaves)) {
        SpinFree(w, wc, len, inertia, h);
        return;
    }

    // The suspension: spring, damper and the bump stop at the end of the travel.
    float x = len - hit.distance;
    float springSpeed = (x - w.compression) / h;
    w.compression = x;
    w.distance = hit.distance;
    float k = wc.suspensionSpring.spring, c = wc.suspensionSpring.damper;
    float load = k * x + c * springSpeed;
    if (x > travel) load += kBumpStop * k * (x - travel);
    load = std::max(load, 0.0f);

    // The tyre's frame on the ground.
    glm::vec3 n = hit.normal;
    // Most wheels point straight ahead: no turn to build for them.
    const glm::quat steer =
        wc.steerAngle == 0 ? rot : rot * glm::angleAxis(glm::radians(wc.steerAngle), glm::vec3(0, 1, 0));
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
    TyreForces f = Grip(wc, r, load, vLong, vLat, stopping(fwd), stopping(side));
    body.applyForce(ToBt(up * load), rel);
    glm::vec3 gripAt = hit.point + up * std::clamp(wc.forceAppPointDistance, 0.0f, r);
    body.applyForce(ToBt(fwd * f.longForce + side * f.latForce), ToBt(gripAt) - com);

    w.grounded = true;
    w.hit.point = hit.point;
    w.hit.normal = n;
    w.hit.forwardDir = fwd;
    w.hit.sidewaysDir = side;
    w.hit.force = load;
    w.hit.forwardSlip = f.slip;
    w.hit.sidewaysSlip = vLat;
    w.hit.collider = hit.collider;
    // A wheel on the ground rolls with it, and spins up when the drive overcomes the grip.
    float drive = wc.motorTorque / r;
    w.omega = vLong / r + (f.slip > 0 && drive != 0
                               ? std::copysign(std::min(f.slip, kMaxSpinSlip) * kSpinPerSlip, drive)
                               : 0.0f);
    w.spin = WrapAngle(w.spin + w.omega * h);
}

}  // namespace eng
