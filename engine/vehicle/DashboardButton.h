#pragma once
// A dashboard control of the player car. The kind is chosen when the control is placed; the kit
// acts on its standard kinds, and the game adds its own behaviour for Start, Gear and
// wheelpower by deriving from this class. A Button on the same object clicks it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class CarController;
struct CarSettings;

class DashboardButton : public Component {
public:
    // Values are kept in scene data: keep the numbers.
    enum class ButtonType {
        Start = 0,
        ABS = 1,
        ESP = 2,
        TCS = 3,
        Headlights = 4,
        LeftIndicator = 5,
        RightIndicator = 6,
        Gear = 7,
        GearUp = 8,
        GearDown = 9,
        Neutral = 10,
        HazardLights = 11,
        Horn = 12,
        ResetVehicle = 13,
        ChangeCamera = 14,
        Handbrake = 15,
        AutomaticGear = 16,
        EngineHeat = 17,
        SteeringHelper = 18,
        wheelpower = 19,
    };
    enum class Indicator { Off, Left, Right, All };

    ButtonType _buttonType = ButtonType::Start;
    // Raised by ChangeCamera; the chase camera listens.
    static Event<>& cameraChangeRequested();
    // Shared by all indicator buttons.
    static Indicator& indicators();

    void OnEnable() override;
    void OnDisable() override;

    // The click: the kit's standard kinds act on the player car.
    virtual void OnClicked();

protected:
    static CarController* Car();

private:
    std::uint64_t clickToken_ = 0;
};

}  // namespace eng
