/*
 * Runs a mud pit from trigger events and a timed coroutine. Entering sets true_race, which Update
 * reads each frame to drive the sprays and the mud sound. Unless check_hook is already set,
 * entering also slows the truck and starts StuckPhase, which later sets check_hook and lets go of
 * the brake. Leaving undoes the button and the mass only once that flag is set.
 */
#include "game/levels/mudDetectorScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/UIController.h"
#include "game/levels/CustomScript.h"
#include "game/levels/GamePlayHandler.h"
#include "game/shell/PrefKeys.h"

namespace {
bool IsTruck(const eng::Collider& c) {
    return c.CompareTag("Player") || c.CompareTag("Truck");
}
void PlayMud(GamePlayHandler* gph) {
    if (gph)
        if (eng::AudioSource* s = gph->MudSound.get()) s->Play();
}
}  // namespace

void mudDetectorScript::Start() {
    check_hook = false;
    Playervehicle = eng::GameObject::FindWithTag("Player");
    mud_particle = eng::GameObject::FindWithTag("mudparticles");
    gph = eng::FindObjectOfType<GamePlayHandler>();
    if (eng::GameObject* p = Playervehicle.get()) rb = p->GetComponent<eng::Rigidbody>();
    carController = eng::CarController::PlayerCar();
    CS = eng::FindObjectOfType<CustomScript>();
}

void mudDetectorScript::Sprays(bool on) {
    eng::GameObject* holder = mud_particle.get();
    if (!holder) return;
    eng::Transform& t = holder->transform();
    // The holder may have fewer than two children; any beyond the second are left alone.
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(on);
}

void mudDetectorScript::Update() {
    // The player's car is looked up again during the first few frames, in case Start ran before it
    // existed. The count goes up whether or not a car is found.
    if (counter < kLookupFrames) {
        if (eng::CarController* car = eng::CarController::PlayerCar()) {
            carController = car;
            initialTorque = car->engineTorque;
        }
        ++counter;
    }
    if (true_race) {
        eng::CarController* car = eng::CarController::PlayerCar();
        const float throttle = car ? car->input.throttle : 0;
        if (throttle >= 1) {
            // play is a latch: holding full throttle sounds the mud once, and easing below 1 arms
            // it again.
            if (play == 0) {
                PlayMud(gph.get());
                play = 1;
            }
        } else {
            play = 0;
        }
        Sprays(throttle > 0);
    } else {
        Sprays(false);
    }
}

void mudDetectorScript::OnTriggerEnter(eng::Collider& other) {
    if (!IsTruck(other)) return;
    GamePlayHandler* h = gph.get();
    PlayMud(h);
    true_race = true;
    eng::Log::info("trigger");
    eng::Log::info(std::string("check_hook ") + (check_hook ? "True" : "False"));
    // With the stuck phase already over, driving in again brings only the sound and the sprays,
    // not a second hold.
    if (check_hook) return;

    eng::Log::info("indside condition");
    if (h)
        if (eng::GameObject* b = h->hookbutton.get()) b->SetActive(true);
    if (eng::CarController* car = carController.get()) car->engineTorque = kStuckTorque;
    if (eng::Rigidbody* body = rb.get()) body->mass = kStuckMass;
    if (h)
        if (eng::UIController* brake = h->rcui.get()) brake->pressed = true;
    // The direction hint shows only while its saved entry is 0, which is also what an unsaved
    // entry reads as.
    if (eng::Prefs::getInt(keys::IndexedKey(keys::kDirection, 2)) == 0 && h)
        if (eng::GameObject* hint = h->hookdirection.get()) hint->SetActive(true);
    StartCoroutine(StuckPhase());
}

eng::Routine mudDetectorScript::StuckPhase() {
    co_await eng::WaitForSeconds{kStuckTime};
    check_hook = true;
    if (GamePlayHandler* h = gph.get())
        if (eng::UIController* brake = h->rcui.get()) brake->pressed = false;
}

void mudDetectorScript::OnTriggerExit(eng::Collider& other) {
    if (!IsTruck(other)) return;
    true_race = false;
    // Leaving before the stuck phase has ended keeps the button and the stuck mass as they are.
    if (!check_hook) return;
    if (GamePlayHandler* h = gph.get())
        if (eng::GameObject* b = h->hookbutton.get()) b->SetActive(false);
    if (eng::Rigidbody* body = rb.get()) body->mass = kFreedMass;
}
