/*
 * Converts the marker's world position to local space once; without marker or body nothing
 * changes.
 */
#include "game/match/KDX_SetCOM.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

void KDX_SetCOM::Start() {
    eng::Transform* marker = COM.get();
    auto* body = GetComponent<eng::Rigidbody>();
    if (!marker || !body) return;
    body->setCenterOfMass(transform().InverseTransformPoint(marker->position()));
}
