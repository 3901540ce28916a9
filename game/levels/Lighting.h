#pragma once
// One animated light: an optional flash off at start, a pulse between two intensities, a fade,
// a reversal and a hold, each phase timed from the editor values. Lamps, beacons and explosion
// flashes on vehicles and props use it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Light;
}

class Lighting : public eng::Component {
public:
    float lighting = 1;               // intensity change per second; the reverse flips its sign
    eng::Ref<eng::Light> lightPower;  // the light animated (own light, taken on the first frame)
    bool flashFlg = false;            // switch the light off once at start
    float flashTimer = 0.3f;          // s the start flash lasts
    float revOnTime = 0;              // s until `lighting` is reversed (0 = never)
    float keepOnTime = 0;             // s until the intensity is held (0 = never)
    float keepTime = 0;               // s the hold lasts once it started
    bool flashingFlg = false;         // pulse between minLight and maxLight
    float minLight = 0;
    float maxLight = 1;
    float flashingOff = 0;           // s until the pulse stops (0 = never)
    float flashingOffPower = 0;      // new `lighting` once the pulse stops (ignored when <= 0)
    float flashingOffIntensity = 1;  // intensity set when the pulse stops with a positive power

    void Start() override;
    void Update() override;

    bool holding() const { return lightKeepFlg_; }
    bool dimming() const { return lightOffFlg_; }

private:
    eng::Routine Flash();
    eng::Routine Reverse();
    eng::Routine Hold();
    eng::Routine StopPulse();

    bool lightKeepFlg_ = false;  // hold the intensity (no fading)
    bool lightOffFlg_ = false;   // pulse direction: true while dimming
};
