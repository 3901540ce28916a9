#pragma once
// The kit's global settings, one set per run.
namespace eng {

enum class ControllerType { Keyboard, Touchscreen, Accelerometer };

struct CarSettings {
    ControllerType controllerType = ControllerType::Touchscreen;
    float tiltSensitivity = 1.5f;    // steer per unit of sideways tilt
    float gearShiftingDelay = 0.3f;  // s between two automatic shifts
    float overturnResetTime = 3.0f;  // s on its side, standing, before an overturn counts
    float overturnMaxSpeed = 5.0f;   // km/h; faster than this is not lying still

    static CarSettings& Instance();
};

}  // namespace eng
