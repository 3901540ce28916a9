// The small components around the showroom: mode ownership, the orbit camera, the lights, the
// day or night buttons and the error panel.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/norm.hpp>

#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/KDX_Error.h"
#include "game/menu/KDX_LevelHandler.h"
#include "game/menu/KDX_LightsShowroom.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/menu/KDX_OrbitCamera.h"
#include "game/menu/KDX_SelectScene.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"

using eng::Prefs;

namespace {

// Builds small scenes around one showroom component at a time, runs a first frame and then checks
// fields, preferences and log lines; one test loads the complete menu instead. The builders fill
// in eng::Ref handles that the test uses after loading, so the rig holding them is declared before
// the scene is built. Scene already runs one frame, so expected values include one step of
// movement or colour. Preferences and the time scale that the first frame depends on are set
// before that call.
struct EnableCounter : eng::Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
};

struct ShowroomPartsTest : ::testing::Test {
    testing_support::TestWorld world;
    // Builds a one-off scene with `build` and runs its first frame.
    void Scene(std::function<void(eng::Scene&)> build) {
        // The scene is added under a fixed name and then loaded by it, so a test calls this at
        // most once; the orbit test that needs a second scene registers it under a name of its
        // own.
        world.engine().AddSceneToBuild("Parts", std::move(build));
        world.LoadScene("Parts");
        world.RunFrames(1);
    }
};

// ---- mode ownership

struct ModeSelector {
    eng::Ref<KDX_LevelHandler> handler;
    std::vector<eng::Ref<eng::GameObject>> modes;
    // Only the last mode carries a counter, so a test that wants to see a replay has to buy that
    // one.
    eng::Ref<EnableCounter> lastModeEnables;

    void Build(eng::Scene& s, int count) {
        auto& h = s.CreateGameObject("Modes").AddComponent<KDX_LevelHandler>();
        handler = &h;
        for (int i = 0; i < count; ++i) {
            eng::GameObject& mode = s.CreateGameObject("Mode" + std::to_string(i));
            mode.AddComponent<eng::Button>();
            if (i == count - 1) lastModeEnables = &mode.AddComponent<EnableCounter>();
            // The label is found by its name among the mode's children, so it has to be named with
            // the handler's own constant and parented to the mode.
            s.CreateGameObject(KDX_LevelHandler::kPriceLabel).transform().SetParent(&mode.transform(), false);
            h.modes.emplace_back(&mode);
            modes.emplace_back(&mode);
        }
    }
    // Reads the button's own enabled flag, which is what the handler switches to lock a mode.
    bool Clickable(int i) const { return modes[std::size_t(i)]->GetComponent<eng::Button>()->enabled(); }
    // activeSelf looks at the label alone, so the answer does not depend on whether the mode above
    // it is active.
    bool PriceShown(int i) const {
        return modes[std::size_t(i)]
            ->transform()
            .Find(KDX_LevelHandler::kPriceLabel)
            ->gameObject()
            .activeSelf();
    }
};

TEST_F(ShowroomPartsTest, FreshInstallOwnsTheFirstTwoModesAndPurchaseUnlocksTheRest) {
    ModeSelector sel;
    // Coins are given so that the check after the purchase means something: the balance stays at
    // 300, so Purchase only records ownership and charging is left to the caller.
    Prefs::setInt(keys::kPlayerCoins, 300);
    Scene([&](eng::Scene& s) { sel.Build(s, 4); });

    EXPECT_EQ(Prefs::getInt(keys::IndexedKey(keys::kOwnedModeIndex, 0)), 1);
    EXPECT_EQ(Prefs::getInt(keys::IndexedKey(keys::kOwnedModeIndex, 1)), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sel.Clickable(i), i < 2) << i;
        EXPECT_EQ(sel.PriceShown(i), i >= 2) << i;
    }

    // Loading the scene has already enabled the mode, so the count is taken now and only the
    // difference is compared.
    int enables = sel.lastModeEnables->enables;
    sel.handler->Purchase(3);
    EXPECT_EQ(Prefs::getInt(keys::IndexedKey(keys::kOwnedModeIndex, 3)), 1);
    EXPECT_TRUE(sel.Clickable(3));
    EXPECT_FALSE(sel.PriceShown(3));
    EXPECT_EQ(sel.lastModeEnables->enables, enables + 1);  // its enable-time effects replay
    // Buying mode 3 must not open the modes before it: mode 2 stays locked.
    EXPECT_FALSE(sel.Clickable(2));
    EXPECT_EQ(Prefs::getInt(keys::kPlayerCoins), 300);

    // With four modes the valid indexes are 0 to 3. An index outside them stores no key and logs
    // an error, so a bad call cannot leave ownership of a mode that does not exist.
    sel.handler->Purchase(7);
    EXPECT_FALSE(Prefs::hasKey(keys::IndexedKey(keys::kOwnedModeIndex, 7)));
    EXPECT_TRUE(world.log().Contains("KDX_LevelHandler: no mode 7", eng::LogLevel::Error));
}

TEST_F(ShowroomPartsTest, ModeOwnershipIsThePresenceOfTheKey) {
    // Modes 0 and 2 get a key holding 0, which would read as not owned if the value counted. Mode
    // 1 gets no key and has to come from the grant of the first two modes.
    Prefs::setInt(keys::IndexedKey(keys::kOwnedModeIndex, 0), 0);
    Prefs::setInt(keys::IndexedKey(keys::kOwnedModeIndex, 2), 0);
    ModeSelector sel;
    Scene([&](eng::Scene& s) { sel.Build(s, 3); });
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Prefs::getInt(keys::IndexedKey(keys::kOwnedModeIndex, 0), -1), 0);  // not rewritten
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sel.Clickable(i)) << i;
}

TEST_F(ShowroomPartsTest, MenuSceneShowsArenaLockedAndLaterModesUnavailable) {
    world.engine().AddSceneToBuild(menu_testing::kMenuScene, content::BuildMainMenu);
    world.LoadScene(menu_testing::kMenuScene);
    world.RunFrames(1);
    // The mode buttons are on the vehicle panel, which is closed when the menu opens, so it is
    // opened first and the handler then gets a frame to set the locks.
    KDX_MenuHandlerMainMenu::Instance()->EnableMenu(
        KDX_MenuHandlerMainMenu::Instance()->selectVehicleMenu.get());
    world.RunFrames(1);  // the selector wakes with its panel
    // Looks the button up by name on every call; the assertion below has to come before any use
    // that follows the pointer.
    auto mode = [&](int i) { return world.engine().FindByName("SelectMode:" + std::to_string(i)); };
    auto price = [&](int i) {
        return mode(i)->transform().Find(KDX_LevelHandler::kPriceLabel)->gameObject().activeSelf();
    };
    ASSERT_TRUE(mode(0) && mode(1) && mode(2));
    EXPECT_TRUE(mode(0)->GetComponent<eng::Button>()->clickable());
    EXPECT_FALSE(price(0));
    EXPECT_TRUE(mode(1)->GetComponent<eng::Button>()->clickable());
    EXPECT_FALSE(price(1));
    EXPECT_FALSE(mode(2)->GetComponent<eng::Button>()->clickable());
    EXPECT_TRUE(price(2));
    world.Click("SelectMode:0");
    EXPECT_EQ(Prefs::getInt(keys::kModeIndex), 0);
}

// ---- orbit camera

TEST(OrbitCameraClampAngle, WrapsOnceThenClamps) {
    // One turn at most is added or taken off, and only beyond 360 either way. So 400 becomes 40,
    // -400 becomes -40 and is then clamped to -20, and 800 becomes 440 and not 80. Exactly 360 or
    // -360 is left as it is.
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {400, -20, 80, 40},  {-400, -20, 80, -20},    {30, -20, 80, 30},       {100, -20, 80, 80},
        {-25, -20, 80, -20}, {800, -1000, 1000, 440}, {360, -1000, 1000, 360}, {-360, -1000, 1000, -360},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KDX_OrbitCamera::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

struct OrbitRig {
    eng::Ref<KDX_OrbitCamera> camera;
    eng::Ref<eng::Transform> target;
    // Without a target the orbit camera's own reference stays empty, but the rig still remembers
    // the turntable, so both variants build the same objects.
    void Build(eng::Scene& s, bool withTarget) {
        eng::GameObject& t = s.CreateGameObject("Turntable");
        t.transform().setPosition({3, 1, -2});
        eng::GameObject& cam = s.CreateGameObject("showroomCamera");
        // The camera takes its starting angles from here: x begins at the yaw of 30 and y at the
        // pitch of 10.
        cam.transform().setEulerAngles({10, 30, 0});
        auto& orbit = cam.AddComponent<KDX_OrbitCamera>();
        if (withTarget) orbit.target = &t.transform();
        camera = &orbit;
        target = &t.transform();
    }
};

TEST_F(ShowroomPartsTest, OrbitYawGrowsHalfADegreePerFrameAtTheMenuSpeed) {
    // Set before the scene is built, since its first frame already turns the camera. Half a degree
    // in 0.02 s makes 25 degrees per second of game time.
    eng::Time::setTimeScale(1.2f);  // 1/60 s frames: 0.02 s of game time each
    OrbitRig rig;
    Scene([&](eng::Scene& s) { rig.Build(s, true); });
    // One frame has run: 30 + 0.5 = 30.5. The ten frames below then add 10 * 0.5 = 5.
    EXPECT_NEAR(rig.camera->x, 30.5f, 1e-3);
    EXPECT_NEAR(rig.camera->y, 10.0f, 1e-3);
    float before = rig.camera->x;
    world.RunFrames(10);
    EXPECT_NEAR(rig.camera->x - before, 5.0f, 1e-3);

    // The camera keeps its distance and faces the target.
    world.RunFrames(200);
    eng::Transform& cam = rig.camera->transform();
    glm::vec3 toTarget = rig.target->position() - cam.position();
    EXPECT_NEAR(glm::length(toTarget), rig.camera->distance, 1e-3);
    // Dividing by the distance, just shown to be the vector's length, gives a unit vector that can
    // be compared with the forward direction.
    EXPECT_LT(glm::distance(cam.forward(), toTarget / rig.camera->distance), 1e-3f);
    EXPECT_NEAR(rig.camera->smoothY, 10.0f, 1e-2);  // eased in towards the pitch
}

TEST_F(ShowroomPartsTest, OrbitPitchIsClampedAndNothingMovesWithoutATarget) {
    OrbitRig rig;
    Scene([&](eng::Scene& s) { rig.Build(s, true); });
    // Pushed past the upper limit by hand; the next frame has to bring it back to 80.
    rig.camera->y = 200;
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(rig.camera->y, 80);

    OrbitRig idle;
    world.engine().AddSceneToBuild("Idle", [&](eng::Scene& s) { idle.Build(s, false); });
    world.LoadScene("Idle");
    glm::vec3 at = idle.camera->transform().position();
    world.RunFrames(30);
    EXPECT_EQ(idle.camera->transform().position(), at);
    // The yaw stays at its starting 30 as well, so no turn builds up unseen that would make the
    // camera jump once a target is set.
    EXPECT_NEAR(idle.camera->x, 30.0f, 1e-3);
}

// ---- lights

TEST_F(ShowroomPartsTest, LightColourDriftsAThirdOfTheWayPerSecondAndNeverJumps) {
    eng::Time::setTimeScale(1);
    eng::Ref<KDX_LightsShowroom> lights;
    Scene([&](eng::Scene& s) {
        auto& l = s.CreateGameObject("ShowroomLights").AddComponent<KDX_LightsShowroom>();
        // The lamps are the children of this object, and the component collects them itself; the
        // count checked below shows that it found both.
        eng::GameObject& main = s.CreateGameObject("lightsMain");
        for (const char* lamp : {"Lamp0", "Lamp1"})
            s.CreateGameObject(lamp).transform().SetParent(&main.transform(), false);
        l.lightsMain = &main;
        lights = &l;
    });
    ASSERT_EQ(lights->lights().size(), 2u);
    // The share of the remaining way covered in one frame. At 60 frames a second this is 1/180,
    // about 0.0056, so white falls to about 0.9944 in the first frame.
    const float k = float(testing_support::TestWorld::kFrame / 3.0);
    // White drifts towards black, the first target, by k of the way in the first frame.
    EXPECT_NEAR(lights->illuminMaterial.color.x, 1 - k, 1e-5);
    // Only red, green and blue drift; alpha stays at 1.
    EXPECT_FLOAT_EQ(lights->illuminMaterial.color.w, 1);
    EXPECT_EQ(lights->illuminMaterial.emission, lights->illuminMaterial.color);
    // A lamp is one step further along than the material.
    EXPECT_NEAR(lights->lightColors()[1].x, (1 - k) * (1 - k), 1e-5);

    bool targetChanged = false;
    // Ten seconds of frames, well past the 3 seconds before which no new target may be picked, so
    // at least one change falls inside the loop.
    for (int frame = 0; frame < 600; ++frame) {
        // The colour and the target are both read before the frame, because the step made in it
        // starts from these and a new target may already be in place afterwards.
        glm::vec4 before = lights->illuminMaterial.color;
        glm::vec3 target = lights->targetColor();
        world.RunFrames(1);
        // A new target is picked after this frame's step and is first approached in the next.
        if (lights->targetColor() != target) {
            targetChanged = true;
            EXPECT_GE(eng::Time::time(), 3.0f - 1e-3f);
        }
        glm::vec4 after = lights->illuminMaterial.color;
        for (int c = 0; c < 3; ++c) {
            // Each channel moves by k of what is left. From 1 towards 0 it goes to 1 - k; close to
            // the target the steps shrink, so it neither jumps nor overshoots.
            EXPECT_NEAR(after[c], before[c] + (target[c] - before[c]) * k, 1e-5) << frame;
            EXPECT_GE(target[c], 0.0f);
            EXPECT_LE(target[c], 1.0f);
        }
    }
    // Without a change of target, the timing check inside the loop would never have run.
    EXPECT_TRUE(targetChanged);
}

// ---- day or night

TEST_F(ShowroomPartsTest, SceneButtonStoresItsSceneThroughTheMenu) {
    Scene([](eng::Scene& s) {
        s.CreateGameObject("MainMenu").AddComponent<KDX_MenuHandlerMainMenu>();
        eng::GameObject& night = s.CreateGameObject("SelectScene:NightGamePlay");
        night.AddComponent<eng::Button>();
        night.AddComponent<KDX_SelectScene>().sceneName = "NightGamePlay";
        // Its scene name is left alone, so the test can see the component's default text at the
        // end.
        s.CreateGameObject("Unnamed").AddComponent<KDX_SelectScene>();
    });
    // The menu has stored its default scene by the end of the first frame, so the press below has
    // a different value to replace.
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), "gameplay");
    world.Click("SelectScene:NightGamePlay");
    EXPECT_EQ(Prefs::getString(keys::kSceneIndex), "NightGamePlay");
    EXPECT_EQ(world.engine().FindByName("Unnamed")->GetComponent<KDX_SelectScene>()->sceneName, "Scene Name");
}

// The button passes its choice on through the menu and does not write the preference itself, so
// with no menu the key stays absent and an error is logged.
TEST_F(ShowroomPartsTest, SceneButtonWithoutAMenuDoesNothing) {
    Scene([](eng::Scene& s) {
        eng::GameObject& day = s.CreateGameObject("SelectScene:gameplay");
        day.AddComponent<eng::Button>();
        day.AddComponent<KDX_SelectScene>().sceneName = "gameplay";
    });
    world.Click("SelectScene:gameplay");
    EXPECT_FALSE(Prefs::hasKey(keys::kSceneIndex));
    EXPECT_TRUE(world.log().Contains("no main menu in the scene", eng::LogLevel::Error));
}

// ---- error panel

TEST_F(ShowroomPartsTest, ErrorPanelLooksTheSameForEveryKindAndCanCloseItself) {
    eng::Ref<eng::GameObject> panel;
    Scene([&](eng::Scene& s) {
        eng::GameObject& root = s.CreateGameObject("KDX_Error");
        auto& e = root.AddComponent<KDX_Error>();
        eng::GameObject& content = s.CreateGameObject("content");
        content.transform().SetParent(&root.transform(), false);
        eng::GameObject& info = s.CreateGameObject("infoText");
        info.transform().SetParent(&content.transform(), false);
        e.content = &content;
        e.infoText = &info.AddComponent<eng::Text>();
        e.errorType = KDX_Error::ErrorType::FreeCoins;
        // Only the content is hidden. The object carrying the component stays active, so the panel
        // can still be found and can run its coroutine.
        content.SetActive(false);
        panel = &content;
    });
    KDX_Error* error = KDX_Error::Instance();
    ASSERT_NE(error, nullptr);
    for (auto type : {KDX_Error::ErrorType::NotEnoughCoins, KDX_Error::ErrorType::FreeCoins}) {
        // Closed before each call, so an active panel afterwards proves that ShowError opened it
        // and not the round before.
        error->Close();
        error->ShowError("short by 5", type);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(error->infoText->text, "short by 5");
        // The component keeps the type it was built with: after a call with NotEnoughCoins it
        // still says FreeCoins, so this field does not tell which error was shown last.
        EXPECT_EQ(error->errorType, KDX_Error::ErrorType::FreeCoins);
    }

    // The delay is bracketed: still open after 2.9 seconds and closed by 3.1, so it lies at about
    // 3 seconds.
    error->StartCoroutine(error->CloseAfterDelay());
    world.RunSeconds(2.9);
    EXPECT_TRUE(panel->activeSelf());
    world.RunSeconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ShowroomPartsTest, NoErrorPanelIsReportedNotFollowed) {
    Scene([](eng::Scene& s) { s.CreateGameObject("Empty"); });
    // Callers have to expect null here: a scene without a panel gives an error in the log and no
    // object.
    EXPECT_EQ(KDX_Error::Instance(), nullptr);
    EXPECT_TRUE(world.log().Contains("no error panel in the scene", eng::LogLevel::Error));
}

}  // namespace
