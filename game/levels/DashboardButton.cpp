#include "game/levels/DashboardButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarSettings.h"
#include "engine/vehicle/TankController.h"
#include "game/levels/GamePlayHandler.h"
#include "game/shell/PrefKeys.h"

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
void Release(GamePlayHandler* gph) {
    if (gph)
        if (eng::Rigidbody* rb = gph->rb.get()) rb->isKinematic = false;
}
}  // namespace

int DashboardButton::PositionOf(float sliderValue) {
    return std::clamp(int(std::floor(sliderValue * 2)), 0, 2);
}

void DashboardButton::Start() {
    gph = eng::FindObjectOfType<GamePlayHandler>();
    rcc_setting = &eng::CarSettings::Instance();
    Listen();  // a control added to a live object gets its slider after it was enabled
    if (_buttonType == ButtonType::wheelpower)
        if (eng::CarController* car = Car()) car->NGear = true;
}

// The sliders are listened to while the control is enabled, so hiding the driving controls and
// showing them again leaves the selector and the lever working.
void DashboardButton::OnEnable() {
    eng::DashboardButton::OnEnable();
    Listen();
}

void DashboardButton::Listen() {
    eng::Ref<DashboardButton> self = this;
    if (_buttonType == ButtonType::Gear) {
        if (eng::Slider* s = gearSlider.get(); s && !gearToken_)
            gearToken_ = s->onValueChanged.Subscribe([self](float v) {
                if (DashboardButton* b = self.get()) b->OnGearSlider(v);
            });
    } else if (_buttonType == ButtonType::wheelpower) {
        if (eng::Slider* s = wheel_power.get(); s && !powerToken_)
            powerToken_ = s->onValueChanged.Subscribe([self](float v) {
                if (DashboardButton* b = self.get()) b->OnPowerLever(v);
            });
    }
}

void DashboardButton::OnDisable() {
    eng::DashboardButton::OnDisable();
    if (eng::Slider* s = gearSlider.get(); s && gearToken_) s->onValueChanged.Unsubscribe(gearToken_);
    if (eng::Slider* s = wheel_power.get(); s && powerToken_) s->onValueChanged.Unsubscribe(powerToken_);
    gearToken_ = powerToken_ = 0;
}

void DashboardButton::OnClicked() {
    if (_buttonType == ButtonType::Start)
        StartEngine();
    else
        eng::DashboardButton::OnClicked();
}

void DashboardButton::PlayGearSound() {
    if (GamePlayHandler* h = gph.get())
        if (eng::AudioSource* s = h->gearsound.get()) s->Play();
}

void DashboardButton::StartEngine() {
    // The player vehicle: a car of the kit, or the tank on its own hull drive. A vehicle with
    // neither still has to be let go of, or the freeze at level start would hold it for good.
    eng::GameObject* vehicle = nullptr;
    if (eng::CarController* car = Car()) {
        car->StartStopEngine();
        vehicle = &car->gameObject();
    } else if (eng::GameObject* player = eng::GameObject::FindWithTag("Player");
               player && player->activeInHierarchy()) {
        if (auto* tank = player->GetComponent<eng::TankController>())
            tank->engineRunning = !tank->engineRunning;
        vehicle = player;
    }
    if (!vehicle) return;  // no player vehicle yet
    Show(controllbutton, true);
    GamePlayHandler* h = gph.get();
    Release(h);
    if (h) Show(h->startbutton_direction, false);
    eng::Prefs::setInt(keys::IndexedKey(keys::kDirection, 0), 1);
    if (eng::Prefs::getInt(keys::IndexedKey(keys::kDirection, 1)) == 0 && h) Show(h->geardirection, true);
    Show(startenginebutton, false);
}

void DashboardButton::OnGearSlider(float value) {
    const int pos = PositionOf(value);
    if (pos == gearDirection) return;
    gearDirection = pos;
    eng::CarController* car = Car();
    if (car) car->semiAutomaticGear = true;
    eng::Log::info("gearDirection" + std::to_string(pos));
    GamePlayHandler* h = gph.get();
    switch (pos) {
        case kDrive:
            if (car) {
                car->automaticGear = true;
                car->currentGear = 0;
                car->NGear = false;
            }
            Show(D, true);
            Show(R, false);
            Show(N, false);
            if (h) Show(h->geardirection, false);
            eng::Prefs::setInt(keys::IndexedKey(keys::kDirection, 1), 1);
            Release(h);
            break;
        case kNeutral:
            if (car) {
                car->automaticGear = false;
                car->NGear = true;
            }
            Show(N, true);
            Show(D, false);
            Show(R, false);
            break;
        case kReverse:
            if (car) {
                car->automaticGear = false;
                car->currentGear = -1;
                car->NGear = false;
            }
            Show(R, true);
            Show(D, false);
            Show(N, false);
            break;
    }
    PlayGearSound();
}

void DashboardButton::OnPowerLever(float value) {
    const int pos = PositionOf(value);
    if (pos == wheelPpower) return;
    wheelPpower = pos;
    eng::Log::info("wheelPpower" + std::to_string(pos));
    eng::CarController* car = Car();
    // Power is switched on at one end and off at the other, each once: a lever that comes back
    // to where it was through the middle has nothing to add or take away.
    if (pos == kPowerOnPosition && !PowerStatus) {
        PowerStatus = true;
        if (car) {
            car->engineTorque += kPowerTorque;
            car->maxEngineRPM += kPowerMaxRpmBoost;
            car->minEngineRPM += kPowerMinRpmBoost;
            car->engineHeatRate = kPowerHeatRate;
            car->engineCoolRate = kPowerCoolRate;
            car->driveLayout = eng::DriveLayout::BIASED;
        }
        PlayGearSound();
    } else if (pos == kPowerOff && PowerStatus) {
        PowerStatus = false;
        eng::Prefs::setInt(keys::kHeat, 1);
        if (car) {
            // A mud exit or a tow release puts the base torque back while power is on, taking
            // the 8000 with it; taking it again would leave the truck a negative torque.
            if (car->engineTorque >= kPowerTorque) car->engineTorque -= kPowerTorque;
            car->maxEngineRPM -= kPowerMaxRpmBoost;
            car->minEngineRPM -= kPowerMinRpmBoost;
            car->engineHeatRate = kNormalHeatRate;
            car->engineCoolRate = kNormalCoolRate;
            car->driveLayout = eng::DriveLayout::FWD;
        }
        PlayGearSound();
    }
}
