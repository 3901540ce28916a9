#pragma once
// One gamepad through SDL's game-controller API, read into the game's input: the right trigger is
// the throttle and the left the brake, the left stick steers, and the buttons press the keyboard's
// keys for the same controls (start, horn, hook, gear, power, camera, pause, handbrake), so one
// table of keys serves both. The first pad plugged in drives; the keyboard's axes come back when
// its stick and triggers rest. The window owns one; a test drives it with SDL's virtual pad.
#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class InputState;

class GamepadInput {
public:
    static constexpr float kDeadZone = 0.12f;  // share of a stick's or trigger's travel read as 0

    GamepadInput() = default;
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;
    ~GamepadInput();

    // Takes a controller event (added, removed, button); returns whether it was one.
    bool OnEvent(const SDL_Event& ev, InputState& input);
    // Opens the pad at SDL's device index, unless one is open already.
    bool Open(int deviceIndex);
    void Close();
    bool connected() const { return pad_ != nullptr; }
    // The stick and triggers into the driving axes; call once a frame after the events.
    void Read(InputState& input);
    // A raw axis value (-32768..32767) as -1..1 with the dead zone taken out.
    static float Shaped(std::int16_t raw);

private:
    _SDL_GameController* pad_ = nullptr;
    bool drives_ = false;  // the stick and triggers hold the driving axes
};

}  // namespace eng
