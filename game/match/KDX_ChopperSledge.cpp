/*
 * Casts a ray down from the probe wheel each frame, sets the skid by the hit or at full travel,
 * then brakes the wheels gathered in Start. The braking goes on even when the probe or the skid is
 * missing.
 */
#include "game/match/KDX_ChopperSledge.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"

void KDX_ChopperSledge::Start() {
    allColliders.clear();
    for (eng::WheelCollider* w : gameObject().GetComponentsInChildren<eng::WheelCollider>(true))
        allColliders.emplace_back(w);
}

void KDX_ChopperSledge::Update() {
    eng::WheelCollider* probe = col.get();
    eng::Transform* skid = sledge.get();
    if (probe && skid) {
        // The probe's reach and the skid's lift scale with the helicopter as the wheel does.
        const float scale = transform().localScale().y;
        const glm::vec3 origin = probe->transform().position();
        const glm::vec3 up = probe->transform().up();
        // With suspension 0.3, radius 0.4 and scale 2 the reach is 1.4. A hit at that limit lifts
        // the skid by 0.8, to 0.6 below the origin, which is also where a miss puts it, so the
        // skid does not jump on leaving the ground.
        const float reach = (probe->suspensionDistance + probe->radius) * scale;
        eng::RaycastHit hit;
        auto& world = eng::PhysicsWorld::Of(eng::Engine::Current());
        if (world.Raycast(origin, -up, &hit, reach, eng::LayerMask::kAll,
                          eng::QueryTriggerInteraction::Ignore, probe->attachedRigidbody()))
            skid->setPosition(hit.point + up * (probe->radius * scale));
        else
            skid->setPosition(origin - up * (probe->suspensionDistance * scale));
    }
    for (const auto& ref : allColliders)
        if (eng::WheelCollider* w = ref.get()) w->brakeTorque = kBrakeTorque;
}
