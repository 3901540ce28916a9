/*
 * Animates one light's intensity from timers that run side by side. Start launches four routines,
 * which wait and then change the shared rate and flags; Update reads these each frame to pulse,
 * fade or hold the light. A phase whose time is zero or less ends its routine at once.
 */
#include "game/levels/Lighting.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"

void Lighting::Start() {
    lightPower = GetComponent<eng::Light>();
    StartCoroutine(Flash());
    StartCoroutine(Reverse());
    StartCoroutine(Hold());
    StartCoroutine(StopPulse());
}

eng::Routine Lighting::Flash() {
    if (!flashFlg) co_return;
    if (eng::Light* l = lightPower.get()) l->setEnabled(false);
    co_await eng::WaitForSeconds{flashTimer};
    if (eng::Light* l = lightPower.get()) l->setEnabled(true);
}

eng::Routine Lighting::Reverse() {
    if (revOnTime <= 0) co_return;
    co_await eng::WaitForSeconds{revOnTime};
    // With a negative rate, the fade in Update brightens the light instead.
    lighting = -lighting;
}

eng::Routine Lighting::Hold() {
    if (keepOnTime <= 0) co_return;
    co_await eng::WaitForSeconds{keepOnTime};
    lightKeepFlg_ = true;
}

eng::Routine Lighting::StopPulse() {
    if (flashingOff <= 0) co_return;
    co_await eng::WaitForSeconds{flashingOff};
    flashingFlg = false;
    if (flashingOffPower > 0) {
        if (eng::Light* l = lightPower.get()) l->intensity = flashingOffIntensity;
        lighting = flashingOffPower;
    }
}

void Lighting::Update() {
    const float dt = eng::Time::deltaTime();
    if (eng::Light* l = lightPower.get()) {
        // The pulse takes precedence over a hold. It turns only after passing a limit, so the
        // intensity can overshoot by up to one frame's step: rate 2 at 0.02 s gives 0.04.
        if (flashingFlg) {
            if (lightOffFlg_) {
                l->intensity -= lighting * dt;
                if (l->intensity <= minLight) lightOffFlg_ = false;
            } else {
                l->intensity += lighting * dt;
                if (l->intensity > maxLight) lightOffFlg_ = true;
            }
        } else if (l->intensity > 0 && l->enabled() && !lightKeepFlg_) {
            l->intensity -= lighting * dt;
        }
        // A light cannot shine negatively: the last fade step stops at dark.
        l->intensity = std::max(l->intensity, 0.0f);
    }
    // A hold that begins with keepTime at zero never times out.
    if (lightKeepFlg_ && keepTime > 0) {
        keepTime -= dt;
        if (keepTime <= 0) lightKeepFlg_ = false;
    }
}
