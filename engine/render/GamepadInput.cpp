/*
 * Feeds one SDL game controller into InputState. Events open and close the pad and turn its
 * buttons into key presses, while Read polls the stick and triggers for the two driving axes. Both
 * work on the single pad held in pad_, and drives_ remembers between calls whether the pad set the
 * axes last time.
 */
#include "engine/render/GamepadInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

struct PadButton {
    SDL_GameControllerButton button;
    const char* key;
};
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "e"},              // start the engine
    {SDL_CONTROLLER_BUTTON_B, "h"},              // horn
    {SDL_CONTROLLER_BUTTON_X, "f"},              // tow hook
    {SDL_CONTROLLER_BUTTON_Y, "g"},              // gear selector
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "p"},  // power lever
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "c"},   // camera view
    {SDL_CONTROLLER_BUTTON_START, "escape"},     // pause and resume
    {SDL_CONTROLLER_BUTTON_BACK, "space"},       // handbrake
};

}  // namespace

GamepadInput::~GamepadInput() {
    Close();
}

// Subtracting the dead zone and stretching the rest makes the output start from 0 at the zone's
// edge instead of jumping. Raw 16384 is about 0.5, which gives (0.5 - 0.12) / 0.88, or about 0.43.
float GamepadInput::Shaped(std::int16_t raw) {
    const float v = std::max(-1.0f, float(raw) / 32767.0f);
    if (std::abs(v) < kDeadZone) return 0;
    return std::clamp((v - std::copysign(kDeadZone, v)) / (1 - kDeadZone), -1.0f, 1.0f);
}

bool GamepadInput::Open(int deviceIndex) {
    if (pad_) return false;
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) return false;
    const char* name = SDL_GameControllerName(pad_);
    Log::info(std::string("Input: gamepad ") + (name ? name : "(unnamed)"));
    return true;
}

void GamepadInput::Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    drives_ = false;
}

bool GamepadInput::OnEvent(const SDL_Event& ev, InputState& input) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL gives a device index in an added event, but an instance id in removed and button
            // events, hence the id comparisons below.
            Open(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == ev.cdevice.which) {
                Close();
                input.ReleaseAll();  // nothing stays held by a pad that is gone
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Only the pad that drives: a second one plugged in is ignored until the first goes.
            if (!pad_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) != ev.cbutton.which)
                return true;
            for (const PadButton& b : kPadButtons)
                if (ev.cbutton.button == b.button) input.SetKey(b.key, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        default:
            return false;
    }
}

void GamepadInput::Read(InputState& input) {
    if (!pad_) return;
    const float throttle = Shaped(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    const float brake = Shaped(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    const float steer = Shaped(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    // Comparing with exact zero works because Shaped returns exactly 0 inside the dead zone.
    const bool active = throttle != 0 || brake != 0 || steer != 0;
    if (active) {
        // Both triggers together partly cancel: throttle 0.8 and brake 0.3 give 0.5.
        input.SetAxis("Vertical", throttle - brake);
        input.SetAxis("Horizontal", steer);
    } else if (drives_) {
        // Cleared only on the first Read after the pad comes to rest, so an idle pad does not
        // touch the axes again.
        input.ClearAxis("Vertical");
        input.ClearAxis("Horizontal");
    }
    drives_ = active;
}

}  // namespace eng
