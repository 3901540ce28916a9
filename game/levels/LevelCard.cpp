/*
 * Hides the opening card on whichever of two real-time clocks runs out first.
 */
#include "game/levels/LevelCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/vehicle/CarController.h"

void LevelCard::Start() {
    if (eng::GameObject* c = card.get()) c->SetActive(true);
}

void LevelCard::Update() {
    eng::GameObject* c = card.get();
    if (!c || !c->activeSelf()) return;
    const float dt = eng::Time::unscaledDeltaTime();
    shown_ += dt;
    const eng::CarController* car = eng::CarController::PlayerCar();
    // Latches on the first running engine: started at 4 s, the card goes at about 6.5 s; at 11 s,
    // the 12 s limit wins.
    if (sinceStart_ < 0 && car && car->engineRunning) sinceStart_ = 0;
    if (sinceStart_ >= 0) sinceStart_ += dt;
    if (shown_ >= kLongest || sinceStart_ >= kAfterEngineStart) c->SetActive(false);
}
