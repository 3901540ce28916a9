// The player's input from keyboard, on-screen controls and tilt; the kit's global settings.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/vehicle/CarSettings.h"
#include "engine/vehicle/DriverInput.h"
#include "engine/vehicle/UIController.h"

namespace eng {

namespace {
PerEngine<CarSettings> g_settings;
PerEngine<std::vector<UIController*>> g_controls;
}  // namespace

CarSettings& CarSettings::Instance() {
    return g_settings.get();
}

void UIController::OnEnable() {
    g_controls->push_back(this);
}

void UIController::OnDisable() {
    std::erase(*g_controls, this);
    input_ = 0;
    pointers_.clear();  // a hidden pedal lets go; the finger must press it again
}

void UIController::Update() {
    float dt = Time::unscaledDeltaTime();  // pedals answer while the game is slowed or paused
    input_ = held() ? std::min(1.0f, input_ + sensitivity * dt) : std::max(0.0f, input_ - gravity * dt);
}

const std::vector<UIController*>& UIController::All() {
    return g_controls.get();
}

float UIController::InputOf(Kind kind) {
    float v = 0;
    for (UIController* c : All())
        if (c->kind == kind) v = std::max(v, c->input());
    return v;
}

DriverInput ReadPlayerInput(bool tiltSteering) {
    DriverInput in;
    float vertical = Input::GetAxis("Vertical");
    in.throttle = std::max({0.0f, vertical, UIController::InputOf(UIController::Kind::Gas)});
    in.brake = std::max({0.0f, -vertical, UIController::InputOf(UIController::Kind::Brake)});
    in.handbrake =
        std::max(Input::GetKey("space") ? 1.0f : 0.0f, UIController::InputOf(UIController::Kind::Handbrake));
    if (tiltSteering) {
        in.steer = Input::acceleration().x * CarSettings::Instance().tiltSensitivity;
    } else {
        in.steer = Input::GetAxis("Horizontal") + UIController::InputOf(UIController::Kind::Right) -
                   UIController::InputOf(UIController::Kind::Left);
    }
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return in;
}

}  // namespace eng
