#pragma once
// The shared physics types the game sees: contacts, ray hits, force modes, and the static query
// entry points. No Bullet type appears here.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/Bounds.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode {
    Force,           // N, applied over the next step, scaled by mass
    Impulse,         // N·s, immediate
    VelocityChange,  // m/s, immediate, independent of mass
    Acceleration,    // m/s², over the next step, independent of mass
};

// Per-query choice whether trigger volumes are hit.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Freeze flags of a body, combinable.
enum RigidbodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other collider towards this one
    float separation = 0;    // negative while penetrating (m)
};

// What a component sees of a collision: the other side and how hard the two met.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    glm::vec3 relativeVelocity{0.0f};  // velocity of the two against each other when they met (m/s)
    std::vector<ContactPoint> contacts;
    Transform& transform() const;
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

    // Closest hit along the ray within `maxDistance`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything lies between the two points.
    static bool Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit = nullptr,
                         std::uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);
    // Whether ray casts hit triggers when a query says UseGlobal (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
};

}  // namespace eng
