/*
 * Samples the player's car during the first three updates, keeping the engine torque read last. A
 * collider tagged Player or Truck that leaves the trigger puts that torque back, unless a
 * CustomScript is found with PowerStatus on.
 */
#include "game/levels/MudScript.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CustomScript.h"

void MudScript::Start() {
    carController = eng::CarController::PlayerCar();
    CS = eng::FindObjectOfType<CustomScript>();
}

void MudScript::Update() {
    if (counter >= kLookupFrames) return;
    if (eng::CarController* car = eng::CarController::PlayerCar()) {
        carController = car;
        initialTorque = car->engineTorque;
    }
    ++counter;
}

void MudScript::OnTriggerExit(eng::Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("Truck")) return;
    const CustomScript* cs = CS.get();
    if (cs && cs->PowerStatus) return;
    if (eng::CarController* car = carController.get()) car->engineTorque = initialTorque;
}
