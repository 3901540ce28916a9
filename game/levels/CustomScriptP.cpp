/*
 * Changes the car's torque at once but moves the bar in timed steps. FWD_on and FWD_off adjust the
 * torque relatively, then start the heating or cooling repeat, and each repeat cancels itself by
 * name when the bar reaches its end. Without a bar the steps do nothing.
 */
#include "game/levels/CustomScriptP.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/HookStart.h"

namespace {
constexpr float kSnap = 1e-4f;  // rounding left over after a run of steps
}

void CustomScriptP::Start() {
    const float fill = EngineCoolBar ? EngineCoolBar->fillAmount : 0;
    eng::Log::info("Engine Heat: " + eng::detail::ToText(fill * 100));
}

void CustomScriptP::HookStartClicked() {
    hk = eng::FindObjectOfType<HookStart>();
    if (HookStart* h = hk.get()) h->HookedClicked();
}

void CustomScriptP::FWD_on() {
    rc = eng::CarController::PlayerCar();
    // Added to whatever the car has now, so calls must pair up: 5000 becomes 15000, and FWD_off
    // brings back 5000.
    if (eng::CarController* car = rc.get()) car->engineTorque += kDriveTorque;
    EngineHeatStart();
}

void CustomScriptP::FWD_off() {
    rc = eng::CarController::PlayerCar();
    if (eng::CarController* car = rc.get()) car->engineTorque -= kDriveTorque;
    EngineHeatOff();
}

void CustomScriptP::EngineHeatStart() {
    InvokeRepeating(
        "heatUp", [this] { heatUp(); }, kFirstStep, kStepEvery);
}

void CustomScriptP::EngineHeatOff() {
    InvokeRepeating(
        "coolDown", [this] { coolDown(); }, kFirstStep, kStepEvery);
}

void CustomScriptP::heatUp() {
    eng::Image* bar = EngineCoolBar.get();
    if (!bar) return;
    // From a full bar, 25 heating steps alone reach zero, the last 48.2 s after the start (0.2 +
    // 24 * 2).
    bar->fillAmount = std::max(0.0f, bar->fillAmount - kHeatStep);
    if (bar->fillAmount < kSnap) bar->fillAmount = 0;  // 25 steps of 0.04 empty it, not 24
    if (bar->fillAmount <= 0) {
        eng::Log::info("Game Over: Engine Blast");
        CancelInvoke("heatUp");
    }
}

void CustomScriptP::coolDown() {
    eng::Image* bar = EngineCoolBar.get();
    if (!bar) return;
    bar->fillAmount = std::min(1.0f, bar->fillAmount + kCoolStep);
    // A sum within 0.0001 of full counts as full, so rounding can't cost another 2 s step.
    if (bar->fillAmount > 1 - kSnap) bar->fillAmount = 1;
    if (bar->fillAmount >= 1) {
        eng::Log::info("Engine Cool Down");
        CancelInvoke("coolDown");
    }
}
