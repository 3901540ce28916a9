/*
 * Swaps a car's mass, drag and torque for mud values on entry, raises its power once four seconds
 * have passed, and puts the saved values back on exit. car_ marks the one car being handled, and
 * the three trigger handlers share it.
 */
#include "game/levels/MudZone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"

void MudZone::OnTriggerEnter(eng::Collider& other) {
    auto* car = Car(other);
    // While car_ is set, a further entry must not run the code below, or the mud values would be
    // saved as the car's own.
    if (!car || car_) return;
    car_ = car;
    auto* rb = car->rigid.get();
    mass_ = rb ? rb->mass : 0;
    drag_ = rb ? rb->drag : 0;
    torque_ = car->engineTorque;
    if (rb) rb->mass = kMudMass, rb->drag = kMudDrag;
    car->engineTorque = kStuckTorque;
    enteredAt_ = eng::Time::time();
    eng::Log::info("mud: stuck, mass 12000 kg, torque 10");
}

void MudZone::OnTriggerStay(eng::Collider& other) {
    auto* car = Car(other);
    // towing_ lets the boost run once per visit; the RPM changes are increments and would pile up
    // on every stay call.
    if (!car || car != car_.get() || towing_ || eng::Time::time() - enteredAt_ < kStuckSeconds) return;
    towing_ = true;
    // The power setting: more torque and engine speed, and a hot engine.
    car->engineTorque = torque_ + kTowTorque;
    car->maxEngineRPM += 4000;
    car->minEngineRPM += 2000;
    car->engineHeatRate = 10;
    car->engineCoolRate = 3;
    eng::Log::info("mud: towing out with 8000 extra torque");
}

void MudZone::OnTriggerExit(eng::Collider& other) {
    auto* car = Car(other);
    if (!car || car != car_.get()) return;
    if (auto* rb = car->rigid.get()) rb->mass = mass_, rb->drag = drag_;
    if (towing_) car->maxEngineRPM -= 4000, car->minEngineRPM -= 2000;
    car->engineTorque = torque_;
    car->engineHeatRate = 0.8f;
    car->engineCoolRate = 20;
    eng::Log::info("mud: out");
    car_.reset();
    towing_ = false;
}

eng::CarController* MudZone::Car(eng::Collider& c) {
    auto* rb = c.attachedRigidbody();
    return rb ? rb->GetComponent<eng::CarController>() : nullptr;
}
