/*
 * Remembers the player car during the first updates and cuts that car's torque when a tagged
 * collider enters with power mode off.
 */
#include "game/levels/HookDetector.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CustomScript.h"

void HookDetector::Start() {
    CS = eng::FindObjectOfType<CustomScript>();
}

void HookDetector::Update() {
    // After three updates the lookup ends, and the last car found stays the one affected.
    if (counter >= kLookupFrames) return;
    if (eng::CarController* car = eng::CarController::PlayerCar()) {
        carController = car;
        initialTorque = car->engineTorque;
    }
    ++counter;
}

void HookDetector::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("Truck")) return;
    const CustomScript* cs = CS.get();
    // Without a CustomScript in the scene, power counts as off.
    if (cs && cs->PowerStatus) return;
    if (eng::CarController* car = carController.get()) car->engineTorque = kStuckTorque;
}
