// The tester's steps for the dashboard: `press` works a control by name, `hold` keeps a pedal
// down for game seconds, and the front end's `hold INPUT VALUE` keeps working beside it, whichever
// was registered first (the game registers its steps before the front end's).
#include <gtest/gtest.h>

#include <cmath>

#include "app/FrontEndSteps.h"
#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarSettings.h"
#include "engine/vehicle/UIController.h"
#include "game/levels/DashboardButton.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/ScriptDriver.h"

namespace {

using app::ScriptRunner;

// Parses short script texts and runs them against the loaded gameplay scene, then checks what they
// did to the truck, the on-screen controls and the time scale. Where the end state is enough, a
// test calls RunText, which gives back an empty string on success and the reason otherwise. Where
// the state between frames matters, it takes a runner from Script and ticks it itself. The world
// lives for one whole test, so engine, gear and fingers left by one text are still there for the
// next.
struct LevelScriptStepsTest : ::testing::Test {
    testing_support::TestWorld world;

    // Steps are registered before any text is parsed, and both preferences are written before
    // LoadScene, so the scene finds its mode and level in place when it starts.
    LevelScriptStepsTest() {
        app::RegisterGameScriptSteps();
        app::RegisterFrontEndSteps();
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        world.LoadScene("gameplay");
        world.RunSeconds(1);  // the level has frozen the truck by now
    }
    // Undoes what a script may leave behind: `hold Vertical 1` keeps its axis at 1 after the
    // script ends, and a paused game leaves the time scale at 0. The body runs before the world
    // member is destroyed, so the engine can still be reached here.
    ~LevelScriptStepsTest() override {
        world.engine().input().ReleaseAll();
        eng::Time::setTimeScale(1);
    }
    // Gives null when the text is refused, with the reason in error.
    std::unique_ptr<ScriptRunner> Script(const std::string& text, std::string& error) {
        return ScriptRunner::FromText(text, "inline", error);
    }
    // Parse errors and run failures come back through the same string, so comparing with "" covers
    // both. The runner is moved into RunScript and cannot be ticked afterwards.
    std::string RunText(const std::string& text) {
        std::string error;
        auto script = Script(text, error);
        return script ? testing_support::RunScript(world, std::move(script)) : error;
    }
    eng::CarController& car() { return eng::Deref(eng::CarController::PlayerCar()); }
    eng::UIController& brake() {
        return eng::Deref(
            eng::Deref(world.engine().FindByName("brakebutton")).GetComponent<eng::UIController>());
    }
};

// The name after `hold` decides which form is read: brakebutton wants seconds that are not
// negative, while space and Vertical want an input value. A refused line must therefore show the
// usage text of its own form, as `hold space` does.
TEST_F(LevelScriptStepsTest, BothFormsOfHoldAndPressAreReadOrRefused) {
    struct Case {
        const char* step;
        const char* error;  // empty: it parses
    } cases[] = {
        {"press startenginebutton", ""},
        {"press gearSlider 0.5", ""},
        {"press gearSlider 2", "expected: press NAME [VALUE 0..1]"},
        {"press", "expected: press NAME [VALUE 0..1]"},
        {"hold brakebutton 1.5", ""},
        {"hold brakebutton", "expected: hold brakebutton SECONDS"},
        {"hold brakebutton -1", "expected: hold brakebutton SECONDS"},
        {"hold space 1", ""},
        {"hold Vertical 0.5", ""},
        {"hold space", "expected: hold INPUT VALUE"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto script = Script(std::string(c.step) + "\n", error);
        EXPECT_EQ(script != nullptr, *c.error == '\0') << c.step;
        // Searching for an empty string always succeeds, so for accepted rows the check above does
        // the work; this one matters for the refused rows.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.step << ": " << error;
    }
}

// The key form of hold leaves its axis set when the script is over, while the pedal form lets go
// by itself. The second half measures when that happens.
TEST_F(LevelScriptStepsTest, PressStartsAndShiftsAndHoldKeepsThePedalDownForGameSeconds) {
    ASSERT_EQ(RunText("press startenginebutton\npress gearSlider 0\nhold Vertical 1\n"), "");
    EXPECT_TRUE(car().engineRunning);
    EXPECT_NE(world.engine().FindByName("D"), nullptr);
    EXPECT_EQ(world.engine().input().GetAxis("Vertical"), 1) << "the key form still holds the axis";

    std::string error;
    // Parsed but not handed to RunText, because the test has to look at the pedal after every
    // single frame.
    auto script = Script("hold brakebutton 1.5\n", error);
    ASSERT_TRUE(script) << error;
    script->Attach(world.engine());
    // The step puts a finger on the pedal; the UI takes it at the start of the next frame.
    world.RunFrames(1);
    ASSERT_NE(script->Tick(), ScriptRunner::Status::Failed) << script->failure();
    const double from = world.engine().time().time;
    // Negative means not released yet, which also keeps the loop going.
    double releasedAt = -1;
    bool downThroughout = true;
    // The 600 frames bound the wait for a pedal that stays down. In that case releasedAt is still
    // -1 and the final EXPECT_NEAR fails.
    for (int frame = 0; frame < 600 && releasedAt < 0; ++frame) {
        world.RunFrames(1);
        ASSERT_NE(script->Tick(), ScriptRunner::Status::Failed) << script->failure();
        // The first frame with the pedal up sets releasedAt and ends the loop. With from at 3.0, a
        // release at 4.48 is 1.48 s and passes; one at 4.40 is 1.40 s, below the 1.45 limit, and
        // clears downThroughout.
        if (brake().held()) continue;
        if (world.engine().time().time - from < 1.5 - 0.05) downThroughout = false;
        releasedAt = world.engine().time().time;
    }
    EXPECT_TRUE(downThroughout);
    EXPECT_NEAR(releasedAt - from, 1.5, 0.05) << "game seconds, not frame-clock seconds";
}

// A failed step must name the control and say what was wrong with its use. The slider row starts
// the engine first, since the gear selector is hidden until then and the step has to get as far as
// the missing value.
TEST_F(LevelScriptStepsTest, PressNamesWhatIsWrong) {
    struct Case {
        const char* script;
        const char* failure;
    } cases[] = {
        {"press hookbutton\n", "no on-screen control named 'hookbutton' is showing"},
        {"press startenginebutton\npress gearSlider\n",
         "gearSlider is a slider: give the value to set, 0 to 1"},
        {"press brakebutton 1\n", "brakebutton takes no value"},
        {"press Terrain\n", "Terrain is not a button, slider or pedal"},
    };
    // The rows share one world, so the engine started by the second row is still running for the
    // rows after it.
    for (const Case& c : cases) {
        const std::string failure = RunText(c.script);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.script << ": " << failure;
    }
}

// Two thumbs at once, as on a phone: the accelerator held with one, the right steering button with
// the other, each pressed by a finger on the control the way the player's would be.
TEST_F(LevelScriptStepsTest, TwoFingersAccelerateAndSteerTheTruckAtOnce) {
    ASSERT_EQ(RunText("press startenginebutton\npress gearSlider 0\n"), "");
    // Position and axes are copied before the drive, because both movement and turn are measured
    // against the starting pose.
    const glm::vec3 from = car().transform().position();
    const glm::vec3 ahead = car().transform().forward();
    const glm::vec3 right = car().transform().right();
    ASSERT_EQ(RunText("touch gasbutton\ntouch rightbutton\nwait 1.5\n"), "");
    const glm::vec3 moved = car().transform().position() - from;
    EXPECT_GT(glm::dot(moved, ahead), 1) << "the accelerator drove the truck forward";
    // The dot product of the new heading with the old right axis is the sine of the turn to the
    // right: 0.1 is a little under 6 degrees, and a left turn would come out negative.
    EXPECT_GT(glm::dot(car().transform().forward(), right), 0.1f) << "and the steering turned it right";
    // Kept as the speed the braking at the end has to get below.
    const float speed = car().speed();
    EXPECT_GT(speed, 5);
    const std::string dial =
        eng::Deref(world.engine().FindByName("speedText")).GetComponent<eng::Text>()->text;
    // The dial shows the size of the speed rounded to a whole number, so -12.6 would read "13
    // km/h".
    EXPECT_EQ(dial, std::to_string(int(std::lround(std::abs(car().speed())))) + " km/h");
    EXPECT_EQ(eng::Deref(world.engine().FindByName("gearText")).GetComponent<eng::Text>()->text.substr(0, 1),
              "D");

    // Lifting the accelerator finger leaves the steering finger down.
    ASSERT_EQ(RunText("release gasbutton\nwait 0.5\n"), "");
    // Works for the steering buttons too, since they carry the same UIController component as the
    // pedals.
    auto pedal = [&](const char* name) -> eng::UIController& {
        return eng::Deref(eng::Deref(world.engine().FindByName(name)).GetComponent<eng::UIController>());
    };
    EXPECT_FALSE(pedal("gasbutton").held());
    EXPECT_TRUE(pedal("rightbutton").held());
    ASSERT_EQ(RunText("release rightbutton\nhold brakebutton 2\n"), "");
    // Taking the absolute value means that rolling backwards faster than before would not count as
    // slowing down.
    EXPECT_LT(std::abs(car().speed()), speed) << "the brake pedal, pressed by a finger, slowed the truck";
}

// A pedal or steering button under a finger sinks and darkens, and comes back exactly when the
// finger lifts; the brake the level holds at the start looks held too.
TEST_F(LevelScriptStepsTest, AControlLooksPressedExactlyWhileItIsHeld) {
    // Returns copies of scale and colour, so a look taken earlier does not change along with the
    // control.
    auto look = [&](const char* name) {
        eng::GameObject& go = eng::Deref(world.engine().FindByName(name));
        return std::pair{go.transform().localScale(), eng::Deref(go.GetComponent<eng::Image>()).color};
    };
    ASSERT_EQ(RunText("press startenginebutton\npress gearSlider 0\n"), "");
    world.RunFrames(1);
    for (const char* name : {"gasbutton", "leftbutton", "rightbutton"}) {
        const auto [scale, colour] = look(name);
        ASSERT_EQ(RunText(std::string("touch ") + name + "\nwait 0.1\n"), "") << name;
        const auto [heldScale, heldColour] = look(name);
        EXPECT_LT(heldScale.x, scale.x) << name;
        EXPECT_LT(heldScale.y, scale.y) << name;
        // The sum of the three colour channels stands for brightness: going from (1, 1, 1) to
        // (0.7, 0.7, 0.7) drops it from 3 to 2.1.
        EXPECT_LT(heldColour.x + heldColour.y + heldColour.z, colour.x + colour.y + colour.z) << name;
        ASSERT_EQ(RunText(std::string("release ") + name + "\nwait 0.1\n"), "") << name;
        // Compared without tolerance, so the exact old values have to come back. The parentheses
        // keep the macro from splitting its arguments at the comma inside the braces.
        EXPECT_EQ(look(name), (std::pair{scale, colour})) << name << " is back as it was";
    }
}

TEST_F(LevelScriptStepsTest, AFingerOnACoveredPedalFailsTheStep) {
    // A panel laid over the whole HUD takes the finger, as it would from a player.
    eng::GameObject& hud = eng::Deref(world.engine().FindByName("gameplayCanvas"));
    auto& cover = eng::GameObject::Create("cover");
    // Parented to the HUD canvas so that Stretch sizes the cover to the whole HUD, gasbutton
    // included.
    cover.transform().SetParent(&hud.transform(), false);
    cover.AddComponent<eng::RectTransform>().Stretch();
    cover.AddComponent<eng::Image>();
    const std::string failure = RunText("touch gasbutton\n");
    EXPECT_NE(failure.find("gasbutton did not take the finger: something covers it"), std::string::npos)
        << failure;
}

// The desktop keys work the on-screen controls, and only while they show.
TEST_F(LevelScriptStepsTest, KeysWorkTheDashboardAndEscapePausesAndResumes) {
    // Turns the slider's value into a named position, so the checks do not depend on raw slider
    // numbers.
    auto gear = [&] {
        auto* slider = eng::Deref(world.engine().FindByName("gearSlider")).GetComponent<eng::Slider>();
        return DashboardButton::PositionOf(slider->value());
    };
    // The step succeeds although the key has nothing to work. The neutral gear asserted after the
    // engine start shows that the key was dropped and not kept for later.
    ASSERT_EQ(RunText("key g\n"), "");  // the selector is hidden before the engine runs
    ASSERT_EQ(RunText("key e\nwait 0.1\n"), "");
    EXPECT_TRUE(car().engineRunning);
    ASSERT_EQ(gear(), DashboardButton::kNeutral);
    ASSERT_EQ(RunText("key g\nwait 0.1\n"), "");
    EXPECT_EQ(gear(), DashboardButton::kDrive);
    ASSERT_EQ(RunText("key p\nwait 0.1\n"), "");
    auto* power = eng::Deref(world.engine().FindByName("wheel_power")).GetComponent<eng::Slider>();
    EXPECT_EQ(DashboardButton::PositionOf(power->value()), DashboardButton::kPowerOnPosition);
    world.RunFrames(1);
    auto text = [&](const char* name) {
        return eng::Deref(world.engine().FindByName(name)).GetComponent<eng::Text>()->text;
    };
    EXPECT_EQ(text("powerCaption"), "Power ON");

    ASSERT_EQ(RunText("key Escape\nwait 0.1\n"), "");
    EXPECT_NE(world.engine().FindByName("optionsMenu"), nullptr);
    EXPECT_EQ(world.engine().time().timeScale, 0);
    // The same key closes the menu again. The check asks only for a scale above 0, leaving open
    // which value the game resumes with.
    ASSERT_EQ(RunText("key Escape\nwait 0.1\n"), "");
    EXPECT_EQ(world.engine().FindByName("optionsMenu"), nullptr);
    EXPECT_GT(world.engine().time().timeScale, 0);
}

// FindByName gives null for a control that is not showing, which is how hiding is seen here. The
// preference is changed in the middle of the level and has to take effect within one frame, in
// both directions, without loading the scene again.
TEST_F(LevelScriptStepsTest, TiltSteeringHidesTheSteeringButtonsAndSteersTheKit) {
    EXPECT_NE(world.engine().FindByName("leftbutton"), nullptr);
    eng::Prefs::setInt(keys::kControllerType, 1);
    world.RunFrames(1);
    EXPECT_EQ(world.engine().FindByName("leftbutton"), nullptr);
    EXPECT_EQ(world.engine().FindByName("rightbutton"), nullptr);
    EXPECT_NE(world.engine().FindByName("gasbutton"), nullptr) << "the pedals stay";
    EXPECT_EQ(eng::CarSettings::Instance().controllerType, eng::ControllerType::Accelerometer);
    eng::Prefs::setInt(keys::kControllerType, 0);
    world.RunFrames(1);
    EXPECT_NE(world.engine().FindByName("leftbutton"), nullptr);
}

}  // namespace
