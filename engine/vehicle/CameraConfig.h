#pragma once
// On a vehicle: the chase-camera distance and height this vehicle looks best with. Applied to
// the scene's chase camera when the vehicle is given to the player ("EnableController") and on
// request.
#include "engine/core/Component.h"

namespace eng {

class CameraConfig : public Component {
public:
    bool automatic = true;  // apply on "EnableController"
    float distance = 6;     // m
    float height = 2;       // m

    CameraConfig();
    // Returns whether a chase camera was found.
    bool SetCameraSettings();
};

}  // namespace eng
