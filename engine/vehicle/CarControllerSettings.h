#pragma once
// What a vehicle of the kit is, as opposed to what it is doing: the engine, gearbox, drive,
// brakes, steering and heat model a vehicle template sets once. The car controller carries these
// and its live state beside them; a game rule that changes the engine for a while (power mode,
// mud, the tow) changes these fields and puts them back.
#include <vector>

namespace eng {

// The order is fixed: the game names the first value (front-wheel drive) and the fourth (a
// torque split biased to the rear) by position.
enum class DriveLayout { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

struct CarControllerSettings {
    static constexpr float kBiasedFrontShare = 0.3f;  // BIASED: 30 % front, 70 % rear

    // ---- engine
    float engineTorque =
        2000;  // N·m at the wheels in first gear at full throttle, all driven wheels together
    float minEngineRPM = 1000;     // rpm, idle; the engine speed never drops below it while running
    float maxEngineRPM = 7000;     // rpm, the rev limit: no drive at a road speed that would pass it
    bool runEngineAtAwake = true;  // the engine runs from creation
    float maxspeed = 160;          // km/h; no drive above it
    float maxReverseSpeed = 30;    // km/h; no drive backwards above it

    // ---- gearbox
    // Forward gears, first to top (no unit: engine turns per gearbox output turn). The torque at
    // the wheels scales with a gear's ratio over the first gear's.
    std::vector<float> gearRatios{4.0f, 2.6f, 1.8f, 1.35f, 1.05f, 0.85f};
    float finalRatio = 5.5f;    // gearbox output turns per wheel turn
    bool automaticGear = true;  // shifts by road speed; brake at a stop selects reverse
    // Semi-automatic: the driver picks the direction (forward or reverse gear) and the gearbox
    // never turns the brake at a stop into reverse; with `automaticGear` on it still shifts
    // up and down through the forward gears.
    bool semiAutomaticGear = false;

    // ---- drive and brakes
    DriveLayout driveLayout = DriveLayout::RWD;
    float brakeTorque = 2500;                 // N·m per wheel at full brake
    float handbrakeTorque = 5000;             // N·m per rear wheel at full handbrake
    bool ABS = true, ESP = true, TCS = true;  // switches for the dashboard; the tyre model needs no help

    // ---- steering
    float steerAngle = 40;                   // degrees of the front wheels at a standstill
    float highspeedsteerAngle = 15;          // degrees at `highspeedsteerAngleAtspeed` and above
    float highspeedsteerAngleAtspeed = 100;  // km/h

    // ---- heat (see CarController::EngineHeatStep)
    bool useEngineHeat = false;
    float engineHeatRate = 0.8f;             // degrees/s of heating at 10,000 rpm
    float engineCoolRate = 20;               // degrees/s of cooling above the threshold; a tenth of it always
    float engineCoolingWaterThreshold = 60;  // degrees above which the water cools the engine
};

}  // namespace eng
