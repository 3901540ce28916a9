/*
 * Judges engine heat every frame from the value saved in Prefs, while the car reference and base
 * torque are picked up during the first few updates. PowerON and PowerOff depend on that pickup:
 * without a car they change only their own state. Start puts the career content in place, and the
 * tow button looks up its hook on demand. The heat bar and the alarm follow the same reading.
 */
#include "game/levels/CustomScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookStart.h"
#include "game/levels/mudDetectorScript.h"
#include "game/shell/PrefKeys.h"

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void CustomScript::ReadHeat() {
    heatEngineValue_ = eng::Prefs::getFloat(keys::kEngineHeatValue);
    if (eng::Image* bar = EngineCoolBar.get()) bar->fillAmount = heatEngineValue_ / kFullBarHeat;
}

void CustomScript::Start() {
    if (eng::Prefs::getInt(keys::kLevelIndex) == kLastLevel) Show(nextbutton, false);
    GPH = eng::FindObjectOfType<GamePlayHandler>();
    ReadHeat();
    SelectedLevel = eng::Prefs::getInt(keys::kSelectedVehicleIndex);
    if (eng::Prefs::getInt(keys::kModeSelection) == 1) {
        const int level = eng::Prefs::getInt(keys::kLevelIndex);
        // The range is tested before indexing, and an empty slot counts as missing: with 15
        // entries, 15 or -1 only logs.
        if (level >= 0 && std::size_t(level) < LevelsArray.size() && LevelsArray[std::size_t(level)])
            content_ = &eng::Instantiate(LevelsArray[std::size_t(level)]);
        else
            eng::Log::error("No content for career level " + std::to_string(level));
    }
}

void CustomScript::Update() {
    ReadHeat();
    const float heat = heatEngineValue_;
    if (heat > kAlarmHeat && heat < kFailHeat) {
        eng::Log::info("Heat Alarm!!!!!!!");
        Show(heatalarm, true);
    } else if (heat > kFailHeat) {
        // levelcheck makes the failure fire once; heat that stays at 96 does not reopen the panel
        // each frame.
        if (levelcheck == 0) {
            if (GamePlayHandler* gph = GPH.get()) Show(gph->levelfail, true);
            eng::Log::info("level failed");
            levelcheck = 1;
            Show(heatalarm, false);
        }
    } else {
        Show(heatalarm, false);
    }
    // A truck that appears after the first update can still be found; a frame without one uses up
    // a try but keeps the earlier values.
    if (counter < kLookupFrames) {
        if (eng::CarController* car = eng::CarController::PlayerCar()) {
            carController = car;
            initialTorque = car->engineTorque;
            heatEngineValue_ = car->engineHeat;
        }
        ++counter;
    }
}

void CustomScript::PowerON() {
    PowerStatus = true;
    // Built from the base, not from the car's current torque, so repeated presses don't stack:
    // 3000 gives 11000 each time.
    powerTorque = initialTorque + kPowerTorque;
    poweredOn_ = true;
    if (eng::CarController* car = carController.get()) {
        car->engineTorque = powerTorque;
        car->engineHeatRate = kPowerHeatRate;
        car->engineCoolRate = kPowerCoolRate;
    }
}

void CustomScript::PowerOff() {
    PowerStatus = false;
    if (eng::CarController* car = carController.get()) {
        // Without a PowerON there is no power torque to take the 8000 from: back to the base.
        car->engineTorque = poweredOn_ ? powerTorque - kPowerTorque : initialTorque;
        car->engineHeatRate = kNormalHeatRate;
        car->engineCoolRate = kNormalCoolRate;
    }
}

void CustomScript::HookStartClicked() {
    // Searched at the click because CareerTruckSetup adds the HookStart only once the player's car
    // exists, which can be after this Start.
    mds = eng::FindObjectOfType<mudDetectorScript>();
    hk = eng::FindObjectOfType<HookStart>();
    if (HookStart* hook = hk.get()) {
        hook->HookedClicked();
        eng::Log::info("hk" + hook->gameObject().name());
    }
    if (mudDetectorScript* mud = mds.get()) Show(mud->mudfalse_object, true);
    if (GamePlayHandler* gph = GPH.get()) Show(gph->hookdirection, false);
    eng::Prefs::setInt(keys::IndexedKey(keys::kDirection, 2), 1);
    if (eng::AudioSource* s = hooksound.get()) s->Play();
    if (GamePlayHandler* gph = GPH.get()) Show(gph->hookbutton, false);
}
