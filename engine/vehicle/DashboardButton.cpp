/*
 * Maps a click on a dashboard control to one action, either on the player car or on the indicator
 * state and camera event that the buttons share. OnEnable subscribes OnClicked to the Button on
 * the same object and OnDisable withdraws it. The car is looked up at each click, so a change of
 * player car needs no rewiring; without one, the kinds that act on a car do nothing.
 */
#include "engine/vehicle/DashboardButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/CarController.h"

namespace eng {

namespace {
PerEngine<Event<>> g_cameraChange;
PerEngine<DashboardButton::Indicator> g_indicators;
}  // namespace

Event<>& DashboardButton::cameraChangeRequested() {
    return g_cameraChange.get();
}

DashboardButton::Indicator& DashboardButton::indicators() {
    return g_indicators.get();
}

CarController* DashboardButton::Car() {
    return CarController::PlayerCar();
}

void DashboardButton::OnEnable() {
    if (auto* button = GetComponent<Button>()) {
        // The handler holds a Ref and tests it rather than capturing `this`, so a click does
        // nothing once the Ref is empty.
        Ref<DashboardButton> self(this);
        clickToken_ = button->onClick.Subscribe([self] {
            if (DashboardButton* b = self.get()) b->OnClicked();
        });
    }
}

void DashboardButton::OnDisable() {
    if (auto* button = GetComponent<Button>())
        if (clickToken_) button->onClick.Unsubscribe(clickToken_);
    // Zero means not subscribed, so a repeated disable does not unsubscribe an old token.
    clickToken_ = 0;
}

void DashboardButton::OnClicked() {
    CarController* car = Car();
    auto toggleIndicator = [](Indicator which) {
        Indicator& now = indicators();
        // Pressing the lit indicator turns it off; pressing another replaces it, so Left followed
        // by Right leaves only Right.
        now = now == which ? Indicator::Off : which;
    };
    switch (_buttonType) {
        case ButtonType::Start:
            if (car) car->StartStopEngine();
            break;
        case ButtonType::ABS:
            if (car) car->ABS = !car->ABS;
            break;
        case ButtonType::ESP:
            if (car) car->ESP = !car->ESP;
            break;
        case ButtonType::TCS:
            if (car) car->TCS = !car->TCS;
            break;
        case ButtonType::Headlights:
            if (car) car->lowBeamHeadLightsOn = !car->lowBeamHeadLightsOn;
            break;
        case ButtonType::LeftIndicator:
            toggleIndicator(Indicator::Left);
            break;
        case ButtonType::RightIndicator:
            toggleIndicator(Indicator::Right);
            break;
        case ButtonType::HazardLights:
            toggleIndicator(Indicator::All);
            break;
        case ButtonType::GearUp:
            if (car) car->GearShiftUp();
            break;
        case ButtonType::GearDown:
            if (car) car->GearShiftDown();
            break;
        case ButtonType::Neutral:
            // The selected gear is kept, so leaving neutral here returns to it; a shift by hand
            // also ends neutral.
            if (car) car->NGear = !car->NGear;
            break;
        case ButtonType::Horn:
            // Sent as a message, so other components can answer it too; the car answers by playing
            // its horn clip.
            if (car) car->gameObject().BroadcastMessage("Horn");
            break;
        case ButtonType::ResetVehicle:
            if (car) car->ResetVehicle();
            break;
        case ButtonType::ChangeCamera:
            cameraChangeRequested().Raise();
            break;
        case ButtonType::Handbrake:
            if (car) car->input.handbrake = car->input.handbrake > 0 ? 0.0f : 1.0f;
            break;
        case ButtonType::AutomaticGear:
            if (car) car->automaticGear = !car->automaticGear;
            break;
        case ButtonType::EngineHeat:
            if (car) car->useEngineHeat = !car->useEngineHeat;
            break;
        case ButtonType::SteeringHelper:
            if (car) car->ESP = !car->ESP;
            break;
        case ButtonType::Gear:
        case ButtonType::wheelpower:
            break;  // the game's own kinds
    }
}

}  // namespace eng
