#pragma once
// The level's dashboard controls: the kit's dashboard button with the offroad game's three kinds.
// Start releases the truck frozen at level start and starts its engine; Gear is the three-way
// selector (drive, neutral, reverse) on a slider; wheelpower is the three-way power lever on a
// slider. Every other kind behaves as the kit defines it.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/vehicle/DashboardButton.h"

namespace eng {
class GameObject;
class Slider;
struct CarSettings;
}  // namespace eng
class GamePlayHandler;

class DashboardButton : public eng::DashboardButton {
public:
    static constexpr float kPowerTorque = 8000;       // N·m
    static constexpr float kPowerMaxRpmBoost = 4000;  // rpm
    static constexpr float kPowerMinRpmBoost = 2000;  // rpm
    static constexpr float kPowerHeatRate = 10;
    static constexpr float kPowerCoolRate = 3;
    static constexpr float kNormalHeatRate = 0.8f;
    static constexpr float kNormalCoolRate = 20;
    enum Position { kDrive = 0, kNeutral = 1, kReverse = 2 };  // gear selector
    enum Lever { kPowerOff = 0, kPowerMiddle = 1, kPowerOnPosition = 2 };

    bool PowerStatus = false;                     // lever at power-on
    eng::Ref<eng::Slider> gearSlider;             // kind Gear
    eng::Ref<eng::Slider> wheel_power;            // kind wheelpower
    int gearDirection = kDrive;                   // last selector position
    int wheelPpower = kPowerOff;                  // last lever position
    eng::Ref<eng::GameObject> D, N, R;            // indicators
    eng::Ref<eng::GameObject> controllbutton;     // the driving controls, shown on engine start
    eng::Ref<eng::GameObject> startenginebutton;  // hidden once used
    eng::Ref<GamePlayHandler> gph;
    eng::CarSettings* rcc_setting = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClicked() override;

    // The slider positions: 0, 1 or 2 from a value of 0..1.
    static int PositionOf(float sliderValue);
    void OnGearSlider(float value);
    void OnPowerLever(float value);

private:
    void Listen();
    void StartEngine();
    void PlayGearSound();
    eng::Event<float>::Token gearToken_ = 0, powerToken_ = 0;
};
