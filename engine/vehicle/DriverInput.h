#pragma once
// What a driver asks of a vehicle this frame, whoever the driver is: the keyboard, the on-screen
// controls, the tilt of the phone, the AI or a script.
namespace eng {

struct DriverInput {
    float steer = 0;      // -1 full left .. 1 full right
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1
    float handbrake = 0;  // 0..1
};

// The player's input now: keyboard axes and keys, the on-screen controls, and the tilt when
// `tiltSteering` is on (it then replaces the steering of keys and buttons).
DriverInput ReadPlayerInput(bool tiltSteering);

}  // namespace eng
