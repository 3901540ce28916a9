#include "game/util/FPSCSHARP.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Text.h"

void FPSCSHARP::Update() {
    const float dt = eng::Time::deltaTime();
    timeleft -= dt;
    // A frame of no game time (paused) has no rate: counting it would show "nan". The readout
    // holds its last value until the game runs again.
    if (dt <= 0) return;
    accum += eng::Time::timeScale() / dt;
    frames += 1;
    if (timeleft > 0) return;
    if (auto* text = GetComponent<eng::Text>()) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.2f", frames > 0 ? accum / frames : 0.0f);
        text->text = "Q" + std::to_string(eng::QualitySettings::GetQualityLevel()) + "FPS = " + rate;
    }
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}
