// The small utilities as the player sees them: the frame-rate readout's text, panels kept clear
// of notches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/scenes/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/util/CameraShake.h"
#include "game/util/FPSCSHARP.h"
#include "game/util/GeoLocation.h"
#include "game/util/MySafeArea.h"
#include "game/util/Rotate.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Tries each utility on objects made in one empty scene, with the game's own content left
// unregistered. Most tests walk a table: set the screen or the clock, build an object, run a frame
// or more, compare, and destroy the object before the next row. The safe-area tests extend this
// fixture with helpers that describe a phone and build a panel on it. Screen, quality level and
// simulated device are set through static calls or members, so each test sets the ones it depends
// on.
struct UtilitiesTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};

    UtilitiesTest() {
        // With no content registered this is the first scene in the build, which is why index 0
        // loads it below.
        world.engine().AddSceneToBuild("empty", [](eng::Scene&) {});
        world.engine().LoadSceneNow(0);
    }
    eng::GameObject& Object(const std::string& name) {
        return world.engine().activeScene().CreateGameObject(name);
    }
};

TEST_F(UtilitiesTest, FrameRateReadoutShowsTheLevelAndTheMeanRate) {
    struct Case {
        const char* what;
        int quality;
        float timeScale;
        const char* expected;
    };
    // The second row runs at 1.2 times speed. A rate taken from scaled time would see frames of
    // 0.02 seconds and read 50.00, not 60.00.
    const Case cases[] = {
        {"steady 60 at normal speed", 2, 1, "Q2FPS = 60.00"},
        {"game speed does not change the rate", 0, 1.2f, "Q0FPS = 60.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::QualitySettings::SetQualityLevel(c.quality);
        world.engine().time().timeScale = c.timeScale;
        eng::GameObject& go = Object("fps");
        auto& text = go.AddComponent<eng::Text>();
        go.AddComponent<FPSCSHARP>();
        world.RunFrames(1);
        EXPECT_EQ(text.text, c.expected) << "the first frame already reads";
        // Emptying the text makes any new write visible, even one of the same value.
        text.text.clear();
        world.RunSeconds(0.35);
        EXPECT_EQ(text.text, "") << "nothing new inside the interval";
        // Now 0.55 seconds after the first frame, so the next update has to fall between 0.35 and
        // 0.55 seconds.
        world.RunSeconds(0.2);
        EXPECT_EQ(text.text, c.expected);
        eng::Destroy(go);
    }
}

TEST_F(UtilitiesTest, FrameRateReadoutHoldsItsValueWhilePaused) {
    eng::GameObject& go = Object("fps");
    auto& text = go.AddComponent<eng::Text>();
    go.AddComponent<FPSCSHARP>();
    world.RunSeconds(1);
    const std::string before = text.text;
    world.engine().time().timeScale = 0;
    // While paused the scaled frame time is 0, and a mean worked out from it would divide by zero.
    // The readout has to keep its old text instead.
    world.RunSeconds(2);
    EXPECT_EQ(text.text, before) << "no nan, no zero";
    EXPECT_EQ(text.text.find("nan"), std::string::npos);
}

struct SafeAreaTest : UtilitiesTest {
    // Sim is static and outlives the test. Resetting it in the destructor also works when an
    // ASSERT leaves the test body early.
    ~SafeAreaTest() override { MySafeArea::Sim = MySafeArea::SimDevice::None; }
    // Describes a whole device in one call. The orientation follows from the size, and equal
    // sides, 0 by 0 among them, count as portrait.
    static void Phone(int w, int h, eng::Rect safe) {
        eng::Screen::setSize(w, h);
        eng::Screen::setOrientation(w > h ? eng::ScreenOrientation::LandscapeLeft
                                          : eng::ScreenOrientation::Portrait);
        eng::Screen::setSafeArea(safe);
    }
    // Starts from a panel stretched over its whole parent, so anchors of 0, 0, 1, 1 mean that
    // nothing was cut away. The object is inactive while the flags are set, and activating it lets
    // the component start with them in place. The anchors can be read straight after the return,
    // with no frame run.
    MySafeArea& Panel(bool conformX = true, bool conformY = true) {
        eng::GameObject& go = Object("panel");
        go.AddComponent<eng::RectTransform>().Stretch();
        go.SetActive(false);  // fields first, as a scene builder sets them
        auto& s = go.AddComponent<MySafeArea>();
        s.ConformX = conformX;
        s.ConformY = conformY;
        s.Logging = true;
        go.SetActive(true);
        return s;
    }
    // Packs both anchors into one value for comparing: x and y are the minimum corner, z and w the
    // maximum.
    static glm::vec4 Anchors(MySafeArea& s) {
        auto* rt = s.GetComponent<eng::RectTransform>();
        return {rt->anchorMin, rt->anchorMax};
    }
};

TEST_F(SafeAreaTest, TheSafeRectangleBecomesThePanelsAnchors) {
    struct Case {
        const char* what;
        int w, h;
        eng::Rect safe;
        bool conformX, conformY;
        glm::vec4 anchors;  // min x, min y, max x, max y
    };
    // The anchors are the rectangle's edges divided by the screen size. For the portrait row, 96 /
    // 2340 = 0.041 and (96 + 2148) / 2340 = 0.959. For the last row, 120 / 2340 = 0.0513, 40 /
    // 1080 = 0.037, 2220 / 2340 = 0.9487 and 1080 / 1080 = 1. A flag that is off gives its axis
    // the full range from 0 to 1.
    const Case cases[] = {
        {"portrait notch and home bar", 1080, 2340, {0, 96, 1080, 2148}, true, true, {0, 0.041f, 1, 0.959f}},
        {"ConformY off: full height", 1080, 2340, {0, 96, 1080, 2148}, true, false, {0, 0, 1, 1}},
        {"ConformX off: full width", 2340, 1080, {120, 0, 2100, 1080}, false, true, {0, 0, 1, 1}},
        {"landscape notch on the left",
         2340,
         1080,
         {120, 40, 2100, 1040},
         true,
         true,
         {0.0513f, 0.037f, 0.9487f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone(c.w, c.h, c.safe);
        MySafeArea& s = Panel(c.conformX, c.conformY);
        const glm::vec4 a = Anchors(s);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], c.anchors[i], 0.001f) << "anchor value " << i;
        eng::Destroy(s.gameObject());
        // The frame lets the destroyed panel go before the next row changes the screen, so only
        // one panel is ever following it.
        world.RunFrames(1);
    }
}

TEST_F(SafeAreaTest, ReappliesOnRotationOrResizeEvenWithTheSameRectangle) {
    // The rectangle leaves 120 pixels free on both sides (2340 - 120 - 2100 = 120), so turning the
    // phone round does not change it. Only the orientation can trigger the second application.
    Phone(2340, 1080, {120, 0, 2100, 1080});
    Panel();
    world.RunFrames(2);
    const char* kApplied = "New safe area applied to panel";
    EXPECT_EQ(world.log().Count(kApplied), 1) << "once, not every frame";
    eng::Screen::setOrientation(eng::ScreenOrientation::LandscapeRight);
    world.RunFrames(1);
    EXPECT_EQ(world.log().Count(kApplied), 2) << "turned round: same rectangle, applied again";
    EXPECT_TRUE(world.log().Contains(
        "New safe area applied to panel: x=120, y=0, w=2100, h=1080 on full extents w=2340, h=1080"));
}

TEST_F(SafeAreaTest, ZeroSizedScreenLeavesTheAnchorsAndAPanelWithoutRectIsRemoved) {
    Phone(0, 0, {0, 0, 0, 0});
    MySafeArea& s = Panel();
    // There is no size to divide by here, so the panel keeps the stretched anchors it was built
    // with.
    EXPECT_EQ(Anchors(s), glm::vec4(0, 0, 1, 1));

    eng::GameObject& plain = Object("notAPanel");
    plain.AddComponent<MySafeArea>();
    world.RunFrames(1);
    // The whole object goes, not just the component, and the log names it so that the scene can be
    // corrected.
    EXPECT_EQ(world.engine().FindByName("notAPanel"), nullptr);
    EXPECT_TRUE(world.log().Contains("Cannot apply safe area - no RectTransform found on notAPanel"));
}

TEST_F(SafeAreaTest, SimulatedPhonesAndNotchedProfilesFollowTheOrientation) {
    // Drops a rectangle set by hand, so that the safe area comes from the device profile again.
    eng::Screen::clearSafeArea();
    eng::Screen::setSize(1280, 720);
    EXPECT_EQ(eng::Screen::safeArea(), (eng::Rect{0, 0, 1280, 720})) << "the default profile has no notch";

    MySafeArea::Sim = MySafeArea::SimDevice::iPhoneX;
    MySafeArea& s = Panel();
    // The simulated inset is a fraction of the screen: 0.054187194 * 1280 is about 69.4 pixels
    // from the left. Upright, 0.04187192 * 1280 is about 53.6 pixels from the bottom. No frame
    // runs between the two checks, so GetSafeArea has to work from the current screen size on each
    // call.
    EXPECT_NEAR(s.GetSafeArea().x, 0.054187194f * 1280, 0.01f) << "landscape row";
    eng::Screen::setSize(720, 1280);
    EXPECT_NEAR(s.GetSafeArea().y, 0.04187192f * 1280, 0.01f) << "portrait row";
    MySafeArea::Sim = MySafeArea::SimDevice::None;

    eng::DeviceProfile::set(eng::DeviceProfile::LoadFile(std::filesystem::path(TOWLINE_CONTENT_DIR) /
                                                         "devices" / "notch_phone.json"));
    eng::Screen::setSize(1280, 720);
    const eng::Rect landscape = eng::Screen::safeArea();
    EXPECT_GT(landscape.x, 0) << "clear of the notch";
    EXPECT_LT(landscape.xMax(), 1280);
    eng::Screen::setSize(720, 1280);
    const eng::Rect portrait = eng::Screen::safeArea();
    EXPECT_EQ(portrait.x, 0);
    // y grows upwards, so a notch at the top lowers yMax and leaves x at 0.
    EXPECT_LT(portrait.yMax(), 1280) << "the notch is at the top when held upright";
}

// A menu's dimming on a notched phone: the backdrop covers every pixel, notch strip included,
// while the panel and what sits on it keep to the safe area.
TEST_F(SafeAreaTest, DimmingCoversTheWholeScreenWhileItsPanelStaysSafe) {
    struct Case {
        const char* what;
        int w, h;
        eng::Rect safe;
        float panelScale;  // a panel popping in
    };
    const Case cases[] = {
        {"portrait notch and home bar", 1080, 2340, {0, 96, 1080, 2052}, 1},
        {"landscape notch on the left", 2340, 1080, {120, 40, 1980, 1000}, 1},
        {"a panel half way through popping in", 2340, 1080, {120, 40, 1980, 1000}, 0.8f},
        {"no notch at all", 1280, 720, {0, 0, 1280, 720}, 1},
    };
    eng::Scene& scene = world.engine().activeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phone(c.w, c.h, c.safe);
        eng::Canvas& canvas = content::ui::Canvas(scene, "Canvas");
        eng::GameObject& safe = content::ui::SafeArea(scene, canvas.gameObject());
        // The panel fills the safe area, not the canvas, so without the backdrop the strip beside
        // the notch would stay undimmed.
        eng::Image& panel =
            content::ui::Panel(scene, "dimmer", &safe, content::ui::Place::Fill(), {0, 0, 0, 0.6f});
        // At 0.8 a panel of 1980 by 1000 shrinks to 1584 by 800, yet the backdrop must still reach
        // all 2340 by 1080 pixels.
        panel.transform().setLocalScale(glm::vec3(c.panelScale));
        eng::Image& backdrop = content::ui::FullScreenBackdrop(scene, panel);
        world.RunFrames(1);

        const eng::Rect covered = backdrop.GetComponent<eng::RectTransform>()->screenRect();
        EXPECT_NEAR(covered.x, 0, 0.5f);
        EXPECT_NEAR(covered.y, 0, 0.5f);
        EXPECT_NEAR(covered.xMax(), float(c.w), 0.5f);
        EXPECT_NEAR(covered.yMax(), float(c.h), 0.5f);
        EXPECT_EQ(backdrop.color, glm::vec4(0, 0, 0, 0.6f)) << "the dimming moved onto the backdrop";
        // Two layers of 0.6 would let only 0.4 * 0.4 = 0.16 of the picture through, leaving the
        // safe area darker than the notch strip.
        EXPECT_EQ(panel.color.w, 0) << "and is not laid twice over the safe area";
        EXPECT_TRUE(backdrop.raycastTarget) << "it takes the pointer as the panel did";
        // A panel drawn at 0.8 is meant to be smaller than the safe area, so its edges are
        // compared at full size only.
        if (c.panelScale == 1) {
            const eng::Rect kept = panel.GetComponent<eng::RectTransform>()->screenRect();
            EXPECT_NEAR(kept.x, c.safe.x, 0.5f);
            EXPECT_NEAR(kept.y, c.safe.y, 0.5f);
            EXPECT_NEAR(kept.xMax(), c.safe.xMax(), 0.5f);
            EXPECT_NEAR(kept.yMax(), c.safe.yMax(), 0.5f);
        }
        eng::Destroy(canvas.gameObject());
        world.RunFrames(1);
    }
}

// The optional tells unusable text from an answer with gaps. Text that is not a JSON object gives
// no record and one logged error. An object gives a record in which a member that is missing or of
// the wrong type is left empty, without an error.
TEST_F(UtilitiesTest, LookupAnswersReadIntoTheRecordAndBadTextIsAnErrorNotACrash) {
    using Data = GeoLocation::IpApiData;
    struct Case {
        const char* what;
        const char* json;
        bool read;
        Data expected;
    };
    const Case cases[] = {
        {"full answer",
         R"({"city":"Lyon","country_name":"France","continent_code":"EU","ip":"x"})",
         true,
         {"Lyon", "France", "EU"}},
        {"members missing stay empty", R"({"country_name":"Chile"})", true, {"", "Chile", ""}},
        {"a member of another type stays empty",
         R"({"city":12,"continent_code":"SA"})",
         true,
         {"", "", "SA"}},
        {"not JSON", "<html>rate limited</html>", false, {}},
        {"not an object", "[1,2]", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log runs on through all rows, so each row compares with the count taken just before
        // its own call.
        const int errors = world.log().CountLevel(eng::LogLevel::Error);
        std::optional<Data> d = Data::CreateFromJSON(c.json);
        ASSERT_EQ(d.has_value(), c.read);
        EXPECT_EQ(world.log().CountLevel(eng::LogLevel::Error), errors + (c.read ? 0 : 1));
        // A refused text has no record, so there is nothing more to compare.
        if (!d) continue;
        EXPECT_EQ(d->city, c.expected.city);
        EXPECT_EQ(d->country_name, c.expected.country_name);
        EXPECT_EQ(d->continent_code, c.expected.continent_code);
    }
    // Pins the number behind the name; inserting a continent ahead of this one would shift it.
    EXPECT_EQ(int(GeoLocation::MyContinentName::NorthAmerica), 6);
}

TEST_F(UtilitiesTest, SpinIsOneHundredDegreesASecondAtAnyFrameRate) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        eng::GameObject& coin = Object("coin");
        coin.transform().setEulerAngles({0, 10, 0});
        coin.AddComponent<Rotate>();
        world.engine().RunFrames(1, 1.0 / fps);  // the first frame starts the spin
        const float start = coin.GetComponent<Rotate>()->angle.y;
        // fps frames of 1 / fps seconds make exactly one second, so every rate must end 100
        // degrees further on.
        world.engine().RunFrames(fps, 1.0 / fps);
        // Uses the component's own running angle, measured from its value after the first frame,
        // so the starting 10 degrees and that frame's step drop out.
        EXPECT_NEAR(coin.GetComponent<Rotate>()->angle.y - start, 100, 0.01);
        eng::Destroy(coin);
    }
}

TEST_F(UtilitiesTest, ShakeWandersInsideItsSquareAndKeepsDepth) {
    eng::GameObject& rig = Object("rig");
    rig.transform().setLocalPosition({5, 2, -7});
    auto& shake = rig.AddComponent<CameraShake>();
    world.RunFrames(1);
    // The furthest the two radii can carry the rig from its resting place on either axis when both
    // point the same way.
    const float reach = shake.bigRadius + shake.smallRadius;
    // Starting far outside any real position makes the first sample replace both corners.
    glm::vec3 low{1e9f}, high{-1e9f};
    for (int i = 0; i < 600; ++i) {
        world.RunFrames(1);
        const glm::vec3 p = rig.transform().localPosition();
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    EXPECT_GE(low.x, 5 - reach);
    EXPECT_LE(high.x, 5 + reach);
    EXPECT_GE(low.y, 2 - reach);
    EXPECT_LE(high.y, 2 + reach);
    // Depth is compared exactly, because the shake must not touch z at all.
    EXPECT_EQ(low.z, -7);
    EXPECT_EQ(high.z, -7);
    // The limits above would also hold for a rig that stands still, so a minimum spread is
    // required as well.
    EXPECT_GT(high.x - low.x, 0.5f) << "it really shakes";
    EXPECT_GT(high.y - low.y, 0.5f);
}

}  // namespace
