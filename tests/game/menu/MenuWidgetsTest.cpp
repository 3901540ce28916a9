// The menu widgets the player hears and sees: clicks on buttons, the steering and graphics
// toggles and their icons, the coin display.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/KDX_CheckInternetConnection.h"
#include "game/menu/KDX_ButtonSlideAnimation.h"
#include "game/menu/KDX_ButtonSound.h"
#include "game/menu/KDX_ControllerType.h"
#include "game/menu/KDX_GraphicsHigh.h"
#include "game/menu/KDX_GraphicsLensFlares.h"
#include "game/menu/KDX_GraphicsLow.h"
#include "game/menu/KDX_GraphicsMedium.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using eng::Prefs;

// Stands in for the player vehicle: records the steering messages it is sent.
class SteeringProbe : public eng::Component {
public:
    // Kept in order of arrival and never cleared, so a repeated or swapped message shows up in a
    // comparison of the whole list.
    std::vector<std::string> heard;
    void Awake() override {
        // Each handler records its own message name, which lets a test compare the list directly
        // with the names it expects.
        Answer("EnableAccelerometer", [this] { heard.push_back("EnableAccelerometer"); });
        Answer("DisableAccelerometer", [this] { heard.push_back("DisableAccelerometer"); });
    }
};

struct MenuWidgetsTest : menu_testing::MenuWorld {
    // The menu with its options panel showing (a new player sees it open).
    void OpenOptions() {
        // The options button is pressed only if the panel is closed, so a caller finds it open
        // whatever the stored preferences made the menu do. The extra frame lets the icons settle
        // before they are read.
        OpenMenu();
        if (!IsActive("optionsMenu")) world.Click("OptionsMenu");
        world.RunFrames(1);
    }
    // The sprite an icon widget shows, compared with its lit one.
    template <class W>
    bool Lit(const std::string& button) {
        // A missing button or widget throws instead of giving false; otherwise a test expecting an
        // unlit icon would pass with no icon there at all.
        eng::GameObject* go = Active(button);
        W* w = go ? go->GetComponentInChildren<W>() : nullptr;
        if (!w) throw std::runtime_error("no widget on " + button);
        // The image sits on the widget's own object, which may be a child of the button. W is a
        // template parameter, so the member template call needs the template keyword to parse.
        return w->template GetComponent<eng::Image>()->sprite == w->onSprite;
    }
    // The steering widget calls its lit sprite enabledTexture, not onSprite, so Lit cannot serve
    // it. Nothing is checked for null here: the button must be active and carry the widget.
    bool SteeringLit(const std::string& button) {
        auto* w = Active(button)->GetComponentInChildren<KDX_ControllerType>();
        return w->GetComponent<eng::Image>()->sprite == w->enabledTexture;
    }
    // The click sounds alive right now (one-shot sources named after the clip).
    int ClicksPlaying() {
        int n = 0;
        // A source counts only while it plays a clip of that name, so other sounds in the menu do
        // not disturb the number.
        for (auto* s : world.engine().FindObjectsOfType<eng::AudioSource>())
            if (s->isPlaying() && s->clip && s->clip->name == "ButtonClick") ++n;
        return n;
    }
};

TEST_F(MenuWidgetsTest, EveryMenuButtonClicksOnceWhenPressed) {
    OpenMenu();
    int buttons = 0, silent = 0;
    // The argument true takes in inactive objects, so buttons on panels that are still closed are
    // checked as well.
    for (auto* b : world.engine().FindObjectsOfType<eng::Button>(true))
        if (!b->GetComponent<KDX_ButtonSound>())
            ++silent, ADD_FAILURE() << b->gameObject().name() << " is silent";
        else
            ++buttons;
    // Without this floor the loop would also pass in a menu where it found no buttons.
    EXPECT_GT(buttons, 20);
    EXPECT_EQ(silent, 0);

    // Opening the menu must not click by itself; the counts below rely on starting from zero.
    EXPECT_EQ(ClicksPlaying(), 0);
    world.Click("OptionsMenu");
    EXPECT_EQ(ClicksPlaying(), 1);
    world.RunSeconds(0.5);
    EXPECT_EQ(ClicksPlaying(), 0) << "the click is a one-shot";
    // Two presses close together leave two sources sounding at once, which shows that a new click
    // does not cut off the one before.
    world.Click("OptionsMenu");
    world.Click("EnableSound");
    EXPECT_EQ(ClicksPlaying(), 2) << "each press clicks";
}

TEST_F(MenuWidgetsTest, SteeringChoiceIsStoredSentToThePlayerAndShown) {
    OpenOptions();
    EXPECT_TRUE(SteeringLit("ControllerType:keypad")) << "buttons are the default";
    EXPECT_FALSE(SteeringLit("ControllerType:accelerometer"));

    // The player is created after the options panel has opened, so the probe hears what the two
    // presses cause and nothing from the menu's own start.
    eng::GameObject& player = world.engine().activeScene().CreateGameObject("truck");
    player.setTag("Player");
    auto& probe = player.AddComponent<SteeringProbe>();
    world.Click("ControllerType:accelerometer");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getInt(keys::kControllerType), 1);
    EXPECT_TRUE(SteeringLit("ControllerType:accelerometer"));
    EXPECT_FALSE(SteeringLit("ControllerType:keypad"));
    world.Click("ControllerType:keypad");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getInt(keys::kControllerType), 0);
    EXPECT_TRUE(SteeringLit("ControllerType:keypad"));
    // Comparing the whole list also proves that each press sends one message: a resend on a later
    // frame would make it longer.
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"EnableAccelerometer", "DisableAccelerometer"}));
}

TEST_F(MenuWidgetsTest, LensFlaresToggleTwiceReturnsToOnAndTheIconFollows) {
    OpenOptions();
    EXPECT_TRUE(Lit<KDX_GraphicsLensFlares>("LensFlares"));
    world.Click("LensFlares");
    world.RunFrames(1);
    // An absent key would read as the default, so this reads the setting the way it stands for a
    // player who has never touched it.
    EXPECT_EQ(Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault), 0);
    EXPECT_FALSE(Lit<KDX_GraphicsLensFlares>("LensFlares"));
    world.Click("LensFlares");
    world.RunFrames(1);
    EXPECT_EQ(Prefs::getInt(keys::kLensFlares, keys::kLensFlaresDefault), 1);
    EXPECT_TRUE(Lit<KDX_GraphicsLensFlares>("LensFlares"));
}

TEST_F(MenuWidgetsTest, GraphicsIconsFollowTheEnginesLevel) {
    OpenOptions();
    struct Case {
        const char* what;
        std::function<void()> act;
        int level;
    };
    // Each case moves the engine to another level, 1, then 0, then 2, so the icons have to change
    // every time. The last one goes round the menu, so an icon that only reacted to its own button
    // would stay wrong.
    const Case cases[] = {
        {"medium pressed", [&] { world.Click("MedGraphics"); }, 1},
        {"low pressed", [&] { world.Click("LowGraphics"); }, 0},
        {"set by the engine, not the menu", [] { eng::QualitySettings::SetQualityLevel(2); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        world.RunFrames(1);
        // The three checks together demand exactly one lit icon: at level 1 they expect false,
        // true, false.
        EXPECT_EQ(Lit<KDX_GraphicsLow>("LowGraphics"), c.level == 0);
        EXPECT_EQ(Lit<KDX_GraphicsMedium>("MedGraphics"), c.level == 1);
        EXPECT_EQ(Lit<KDX_GraphicsHigh>("HighGraphics"), c.level == 2);
    }
    // The presses stored 1 and then 0. The engine was at 2 afterwards, so the 0 still found here
    // is the last press.
    EXPECT_EQ(Prefs::getInt(keys::kQuality), 0)
        << "the menu stores what it sets; the engine call stores nothing";
}

TEST_F(MenuWidgetsTest, FrameRateReadoutShowsOnRequestFromOptionsOrTheKey) {
    OpenMenu();
    EXPECT_FALSE(IsActive("FPSCSHARP")) << "off for a new player";
    // The ShowFPS button is on this panel, which a new player finds open. If it were closed, the
    // press below would have nothing to reach, so the test stops here.
    ASSERT_TRUE(IsActive("optionsMenu"));
    world.Click("ShowFPS");
    // More than half a second passes so that the readout has had time to write a figure before its
    // text is read.
    world.RunSeconds(0.6);
    ASSERT_TRUE(IsActive("FPSCSHARP"));
    // rfind with position 0 matches only at the start of the string, so the changing figure after
    // the prefix does not matter.
    EXPECT_EQ(TextOf("FPSCSHARP").rfind("Q2FPS = ", 0), 0u) << TextOf("FPSCSHARP");
    EXPECT_EQ(Prefs::getInt(keys::kShowFPS), 1);

    // The key is held for one frame and then released for one, which makes a single press. The
    // readout is on at this point, so one toggle has to turn it off.
    eng::Input::state().SetKey("f3", true);
    world.RunFrames(1);
    eng::Input::state().SetKey("f3", false);
    world.RunFrames(1);
    EXPECT_FALSE(IsActive("FPSCSHARP"));
}

TEST_F(MenuWidgetsTest, CoinBalancePulsesOnlyWhenItChanges) {
    KDX_MenuHandlerMainMenu& m = OpenMenu();
    world.RunSeconds(1);
    auto* pulse = Active("coinsText")->GetComponent<eng::Animation>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->isPlaying()) << "the opening pulse is over";
    m.UpdateCoinsText();
    world.RunFrames(1);
    EXPECT_FALSE(pulse->isPlaying()) << "the same balance written again";
    // The preference is raised directly, without telling the menu, so the pulse has to come from
    // UpdateCoinsText noticing that the balance differs from the one it showed.
    Prefs::setInt(keys::kPlayerCoins, Prefs::getInt(keys::kPlayerCoins) + 250);
    m.UpdateCoinsText();
    world.RunFrames(1);
    EXPECT_TRUE(pulse->isPlaying());
    EXPECT_EQ(TextOf("coinsText"), std::to_string(Prefs::getInt(keys::kPlayerCoins)));
}

// ---- slides

using Slide = KDX_ButtonSlideAnimation;

Slide& SlideOf(eng::GameObject& go) {
    return eng::Deref(go.GetComponent<Slide>());
}
// Anchored position is the coordinate the slides move, so a slide at rest has this equal to its
// originalPosition.
glm::vec2 At(const Slide& s) {
    return s.getRect->anchoredPosition;
}
// True while at least one source plays the slide sound; how many overlap does not matter to the
// callers.
bool SlideSoundPlaying(eng::Engine& e) {
    for (auto* s : e.FindObjectsOfType<eng::AudioSource>())
        if (s->isPlaying() && s->clip && s->clip->name == "LabelSlide") return true;
    return false;
}

TEST_F(MenuWidgetsTest, EntranceSlidesInOneAfterAnotherWithItsSoundEvenWhilePaused) {
    OpenMenu();
    eng::Time::setTimeScale(0);  // a paused game: the slides run on real time
    // Listed in the order they wait for each other: each entry starts only after the one before it
    // has ended. The loops below compare neighbours, so this order has to match the scene.
    const char* order[] = {"EnableMenu:selectVehicleMenu", "ShowroomMenu", "OptionsMenu", "Exit"};
    std::vector<Slide*> slides;
    for (const char* name : order) slides.push_back(&SlideOf(eng::Deref(Active(name))));
    // This one comes from the left, so only x is moved away and y already has its resting value.
    // Exit, checked next, comes from below, so there it is y that is offset.
    EXPECT_EQ(At(*slides[1]), glm::vec2(-Slide::kSideOffset, slides[1]->originalPosition.y))
        << "the second waits off screen while the first moves";
    EXPECT_EQ(At(*slides[3]), glm::vec2(slides[3]->originalPosition.x, -Slide::kEdgeOffset));

    // Holds the frame in which each slide was first seen ended, with -1 for one that has not
    // arrived.
    std::vector<int> endedAt(slides.size(), -1);
    bool heard = false;
    // Stops as soon as the last slide arrives. The cap of 240 frames, 4 seconds at 60 frames a
    // second, keeps a slide that never ends from hanging the test.
    for (int frame = 0; frame < 240 && endedAt.back() < 0; ++frame) {
        world.RunFrames(1);
        heard = heard || SlideSoundPlaying(world.engine());
        for (std::size_t i = 0; i < slides.size(); ++i)
            if (endedAt[i] < 0 && slides[i]->endedAnimation) endedAt[i] = frame;
        // Nothing moves before the slide it waits for has ended.
        for (std::size_t i = 1; i < slides.size(); ++i) {
            if (!slides[i - 1]->endedAnimation) {
                ASSERT_NE(At(*slides[i]), slides[i]->originalPosition) << order[i] << " at frame " << frame;
            }
        }
        // The check above only rules out the resting place and would let a slow creep through.
        // This one holds the second slide to its exact starting x for as long as the first is
        // moving.
        if (!slides[0]->endedAnimation) {
            ASSERT_EQ(At(*slides[1]).x, -Slide::kSideOffset) << frame;
        }
    }
    for (std::size_t i = 0; i < slides.size(); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_GE(endedAt[i], 0) << "never arrived with game time stopped";
        EXPECT_EQ(At(*slides[i]), slides[i]->originalPosition);
        if (i > 0) {
            // Strictly later: two slides arriving in the same frame would mean that one did not
            // wait for the other.
            EXPECT_GT(endedAt[i], endedAt[i - 1]);
        }
    }
    EXPECT_TRUE(heard);
    world.RunFrames(2);
    EXPECT_FALSE(SlideSoundPlaying(world.engine())) << "the sound stops once everything has arrived";

    // Opened again, the entrance slides in again.
    eng::GameObject& entrance = eng::Deref(Active("entranceMenu"));
    // Turning the panel off and on again is what reopening it comes to. After one frame the first
    // slide is under way again and the second is back off screen.
    entrance.SetActive(false);
    entrance.SetActive(true);
    world.RunFrames(1);
    EXPECT_FALSE(slides[0]->endedAnimation);
    EXPECT_EQ(At(*slides[1]).x, -Slide::kSideOffset);
}

TEST_F(MenuWidgetsTest, SlidesStartFromTheirSideAndAOneOffSlideWaitsForItsCall) {
    OpenMenu();
    struct Case {
        Slide::SlideFrom from;
        // The full starting position, not a distance from rest. With rest at (40, -30), Left
        // starts at x -1000, not at 40 - 1000 = -960, and keeps y at -30; Top keeps x at 40 and
        // starts at y 500.
        glm::vec2 offset;
    };
    const glm::vec2 rest{40, -30};
    const Case cases[] = {{Slide::SlideFrom::Left, {-1000, -30}},
                          {Slide::SlideFrom::Right, {1000, -30}},
                          {Slide::SlideFrom::Top, {40, 500}},
                          {Slide::SlideFrom::Buttom, {40, -500}}};
    eng::GameObject& parent = eng::Deref(Active("entranceMenu"));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.from));
        eng::GameObject& go = eng::GameObject::Create("label");
        go.transform().SetParent(&parent.transform(), false);
        go.AddComponent<eng::RectTransform>().anchoredPosition = rest;
        go.SetActive(false);  // laid out first, as a scene builder does
        Slide& slide = go.AddComponent<Slide>();
        slide.slideFrom = c.from;
        // Activated only after slideFrom is set, so the slide takes up its starting place on the
        // chosen side and not on the default one.
        go.SetActive(true);
        // A whole second passes without a call to Animate, long enough for a slide that started by
        // itself to have left its offset.
        world.RunSeconds(1);
        EXPECT_EQ(At(slide), c.offset) << "not asked to slide yet";
        slide.Animate();
        world.RunSeconds(1);
        EXPECT_EQ(At(slide), rest);
        EXPECT_FALSE(slide.enabled()) << "a one-off slide is done with once it has arrived";
    }
}

}  // namespace

namespace {

struct FreeCoinsOfferTest : menu_testing::MenuWorld {
    FreeCoinsOfferTest() { eng::HttpRequest::setNetworkAllowed(true); }
    // The permission is global to the process, so it is withdrawn again and tests that run later
    // cannot reach the network.
    ~FreeCoinsOfferTest() override { eng::HttpRequest::setNetworkAllowed(false); }
};

TEST_F(FreeCoinsOfferTest, TheOfferAppearsOnceTheProbeSaysYes) {
    struct Case {
        const char* what;
        bool videosPayCoins;
        int status;
        bool shown;
    };
    // The last case has a server that would answer 200. The offer staying hidden there, with no
    // request counted, shows that the setting alone decides and not a failed probe.
    const Case cases[] = {
        {"connected", true, 200, true},
        {"no connection", true, 404, false},
        {"no video offer: the network is not asked", false, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LocalHttpServer server(c.status);
        // The address and the setting have to be in place before the menu opens, because opening
        // it is what creates the probe.
        eng::Prefs::setString(keys::kInternetProbeAddress, server.address());
        KDX_Properties::Instance()->useVideoAdsForFreeCoins = c.videosPayCoins;
        OpenMenu();
        auto* probe = world.engine().FindObjectOfType<KDX_CheckInternetConnection>(true);
        EXPECT_EQ(probe != nullptr, c.videosPayCoins) << "the offer alone asks the network";
        // The local server can answer within the frames the menu takes to open.
        if (!probe || !probe->answered) {
            EXPECT_FALSE(IsActive("FreeCoins")) << "hidden until the answer";
        }
        // The server answers in real time, not game time, so the limit uses the steady clock. The
        // short sleep in the loop gives the server a chance to run between frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (probe && !probe->answered && std::chrono::steady_clock::now() < deadline) {
            world.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // An answer has to reach the menu before the button's state means anything, so two more
        // frames run first.
        world.RunFrames(2);
        EXPECT_EQ(IsActive("FreeCoins"), c.shown);
        // Exactly one request when the offer is on: asking again every frame would fail here even
        // though the button looks right.
        EXPECT_EQ(server.requests(), c.videosPayCoins ? 1 : 0);
        if (c.shown) {
            world.Click("FreeCoins");
            EXPECT_TRUE(IsActive("getCoinsMenu"));
        }
        // The probe outlives scene loads; each case starts a fresh run.
        if (auto* probe = world.engine().FindObjectOfType<KDX_CheckInternetConnection>(true))
            eng::Destroy(probe->gameObject());
        // A frame runs so that the destroyed probe is gone before the next case opens its menu and
        // looks for one.
        world.RunFrames(1);
    }
    // The properties object is shared beyond this test and the last case left the setting off, so
    // it is put back on.
    KDX_Properties::Instance()->useVideoAdsForFreeCoins = true;
}

}  // namespace
