/*
 * Forwards the static physics calls to the world of the current engine, which PhysicsWorld::Of
 * creates when there is none, so even reading a setting can make one. A RaycastHit stores just its
 * collider and looks up body, transform and object from it on request, giving null when nothing
 * was hit.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Transform& Collision::transform() const {
    return Deref(gameObject).transform();
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Of(Engine::Current())
        .Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // Coinciding points would divide by zero below, so they count as no hit and leave the hit
    // untouched. Otherwise (0,0,0) to (0,0,4) becomes direction (0,0,1) with a maximum distance of
    // 4.
    if (len <= 0) return false;
    return Raycast(from, d / len, hit, len, layerMask, triggers);
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::Of(Engine::Current()).gravity();
}
void Physics::setGravity(const glm::vec3& g) {
    PhysicsWorld::Of(Engine::Current()).setGravity(g);
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Of(Engine::Current()).queriesHitTriggers;
}
void Physics::setQueriesHitTriggers(bool hit) {
    PhysicsWorld::Of(Engine::Current()).queriesHitTriggers = hit;
}

}  // namespace eng
