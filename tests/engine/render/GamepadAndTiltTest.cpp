// The desktop's stand-ins for a phone's and a console's controls: a gamepad read through SDL's
// game-controller API (driven here by SDL's own virtual pad, as no device exists headless), and
// the tilt that the steering keys and a right-button mouse drag give the simulated phone.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/render/GamepadInput.h"
#include "engine/render/TiltEmulator.h"

namespace {

// Feeds the gamepad reader from a virtual SDL pad, and the tilt emulator from made-up keys and
// mouse positions, and checks what comes out. In the fixture, Axis and Button change the virtual
// pad and then call Pump, which carries the change through SDL's events and the reader into input,
// so a check can follow at once. The tilt test needs no SDL: it steps the emulator by hand and
// reads the vector it fills in.
constexpr int kTriggerOff = -32768;

struct GamepadTest : ::testing::Test {
    eng::InputState input;
    eng::GamepadInput gamepad;
    SDL_Joystick* stick = nullptr;
    // -1 while no pad is attached; TearDown then has nothing to detach.
    int device = -1;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        Pump();  // the pad arrives as a device-added event, as a real one plugged in would
        ASSERT_TRUE(gamepad.connected());
        // SDL finds a joystick by instance id only once it is open, so this depends on the Pump
        // above having let the reader open the pad.
        stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(stick, nullptr);
        // A trigger's raw axis runs from -32768 (let go) to 32767 (pulled): both start let go.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerOff);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerOff);
    }
    // The reader closes its pad while SDL is still running. This runs after a failed SetUp too,
    // hence the check on device.
    void TearDown() override {
        gamepad.Close();
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's events into the pad's reader, then one frame's read, as the window does.
    void Pump() {
        // Moves the virtual pad's new state into SDL's event queue; without it the loop below
        // would find no change.
        SDL_GameControllerUpdate();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) gamepad.OnEvent(ev, input);
        gamepad.Read(input);
    }
    void Axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(stick, axis, Sint16(value));
        Pump();
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
        Pump();
    }
};

TEST_F(GamepadTest, TriggersAndStickDriveAndRestingGivesTheKeyboardBack) {
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1) << "the right trigger is the throttle";
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0) << "both triggers pulled cancel";
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerOff);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1) << "the left trigger is the brake";
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerOff);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1) << "the left stick steers";
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 2000);  // inside the dead zone: a resting stick
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0);
    // At rest the pad lets go of the axes, so the keyboard's own are read again.
    input.SetAxis("Vertical", 0.5f);
    // A reader that went on writing its resting 0 each frame would overwrite the 0.5 here.
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.5f);
}

TEST_F(GamepadTest, ButtonsPressTheKeysOfTheSameControlsAndUnplugReleasesAll) {
    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "e"},          {SDL_CONTROLLER_BUTTON_B, "h"},
        {SDL_CONTROLLER_BUTTON_X, "f"},          {SDL_CONTROLLER_BUTTON_Y, "g"},
        {SDL_CONTROLLER_BUTTON_START, "escape"}, {SDL_CONTROLLER_BUTTON_BACK, "space"},
    };
    for (const Case& c : cases) {
        Button(c.button, true);
        EXPECT_TRUE(input.GetKey(c.key)) << c.key;
        Button(c.button, false);
        EXPECT_FALSE(input.GetKey(c.key)) << c.key;
    }
    Button(SDL_CONTROLLER_BUTTON_B, true);
    // A key and an axis are both held, so that pulling out the pad must release each kind.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    ASSERT_TRUE(input.GetKey("h"));
    SDL_JoystickDetachVirtual(device);
    // Already detached, so TearDown must not do it again.
    device = -1;
    Pump();
    EXPECT_FALSE(gamepad.connected());
    EXPECT_FALSE(input.GetKey("h")) << "a pad pulled out holds nothing down";
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0);
}

TEST(GamepadShaping, DeadZoneAndFullTravel) {
    struct Case {
        int raw;
        float shaped;
    };
    const Case cases[] = {{0, 0}, {3000, 0}, {-3000, 0}, {32767, 1}, {-32768, -1}};
    for (const Case& c : cases)
        EXPECT_NEAR(eng::GamepadInput::Shaped(std::int16_t(c.raw)), c.shaped, 1e-4f) << c.raw;
    // Half of the raw range. A dead zone of a tenth, for example, would give (0.5 - 0.1) / 0.9 =
    // 0.44, between the two bounds.
    const float half = eng::GamepadInput::Shaped(16384);
    EXPECT_GT(half, 0.35f);
    EXPECT_LT(half, 0.5f) << "past the dead zone the travel is stretched over the rest";
}

TEST(TiltEmulatorTest, KeysLeanAndSettleAndARightDragLeansByHowFarTheMouseWent) {
    eng::TiltEmulator tilt;
    // A vector no tilt of one g could give, so any write to it shows.
    glm::vec3 a{9, 9, 9};
    EXPECT_FALSE(tilt.Step(0.016f, 0, 1280, a)) << "at rest it leaves a script's tilt alone";
    EXPECT_EQ(a, glm::vec3(9, 9, 9));
    for (int i = 0; i < 120; ++i) tilt.Step(1 / 60.0f, 1, 1280, a);
    EXPECT_NEAR(a.x, eng::TiltEmulator::kTiltPerKey, 0.01f) << "a held key leans it right";
    EXPECT_NEAR(glm::length(a), 1, 1e-4f) << "still one g, only turned";
    // Four seconds of settling. The tilt must reach exactly 0, not just come near it, for Step to
    // return false again and hand the vector back.
    for (int i = 0; i < 240; ++i) tilt.Step(1 / 60.0f, 0, 1280, a);
    EXPECT_EQ(tilt.tilt(), 0) << "let go, it settles back flat";
    EXPECT_FALSE(tilt.Step(0.016f, 0, 1280, a));

    struct Case {
        float dragPixels;
        float lean;
    };
    // The full drag is a share of the screen's width, so this 1280 must match the width given to
    // Step.
    const float full = 1280 * eng::TiltEmulator::kFullDrag;
    const Case cases[] = {{0, 0},
                          {full / 2, eng::TiltEmulator::kMaxDragTilt / 2},
                          {-full, -eng::TiltEmulator::kMaxDragTilt},
                          {full * 3, eng::TiltEmulator::kMaxDragTilt}};
    for (const Case& c : cases) {
        // The lean comes from the distance since the press, not from the position. Even a press
        // without movement takes hold, as the 0 case shows, and three times the full drag leans no
        // further than one.
        tilt.PressMouse(600);
        tilt.MoveMouse(600 + c.dragPixels);
        ASSERT_TRUE(tilt.Step(0.016f, 0, 1280, a));
        // One short step is enough: a drag sets the lean directly, with no build-up.
        EXPECT_NEAR(a.x, c.lean, 1e-4f) << c.dragPixels;
        EXPECT_LT(a.y, 0) << "gravity still points down the screen";
        tilt.ReleaseMouse();
        // Back to flat, so that no case starts from the lean of the one before.
        for (int i = 0; i < 240; ++i) tilt.Step(1 / 60.0f, 0, 1280, a);
    }
    tilt.PressMouse(600);
    // 300 px to the right against a key held to the left: the sign of a.x tells which one counted.
    tilt.MoveMouse(900);
    tilt.Step(0.016f, -1, 1280, a);
    EXPECT_GT(a.x, 0) << "while dragging, the hand wins over the keys";
}

}  // namespace
