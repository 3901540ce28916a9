// The simulated ad network: answers in a later frame, fill and failures per unit, the viewer
// model, the front-end presenter hook, banners, the record, and callbacks dropped for the dead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/services/DeviceProfile.h"
#include "tests/support/TestWorld.h"

using namespace eng;
using namespace eng::ads;
using testing_support::TestWorld;

namespace {

// Drives the ad network inside a simulated world, where time passes only as the test runs frames.
// The fixture installs a network with short, fixed timings. A test adjusts a unit through the live
// config, loads an ad, subscribes to its events and shows it, then advances frames and compares
// what its callbacks recorded with the network's own counts. The config tests further down need no
// world: they feed JSON text or temporary files to the parser and check the values, refusals and
// log lines that come out.
AdNetworkConfig FastConfig() {
    AdNetworkConfig c;
    // An equal minimum and maximum leave no spread, so tests can wait a known time on either side
    // of 0.1 s.
    c.defaults.latencyMin = c.defaults.latencyMax = 0.1;
    c.defaults.adLength = 1.0;
    c.defaults.closeAfter = 0.5;
    c.initLatency = 0.05;
    return c;
}

// Records what a component-like listener saw, and whether it was destroyed first.
class Listener : public Component {
public:
    int calls = 0;
};

struct AdNetworkTest : ::testing::Test {
    TestWorld world;
    // Declared after world because its initializer calls world.engine(); in the other order it
    // would use a world not yet constructed.
    AdNetwork& net = AdNetwork::Install(world.engine(), FastConfig());

    // Runs frames until the load answers, for at most 2 simulated seconds. The error is ignored,
    // so a failed load uses up the whole wait and returns null. The callback writes to a local by
    // reference, so the unit's latency has to stay below that limit.
    template <class T>
    std::shared_ptr<T> LoadNow(const std::string& unit) {
        std::shared_ptr<T> got;
        T::Load(unit, AdRequest{}, [&](std::shared_ptr<T> ad, const LoadAdError*) { got = ad; });
        world.RunUntil([&] { return got != nullptr; }, 2);
        return got;
    }
};

TEST_F(AdNetworkTest, LoadAnswersInALaterFrameAfterTheLatency) {
    std::int64_t answeredFrame = -1;
    std::shared_ptr<InterstitialAd> ad;
    world.RunFrames(1);
    const std::int64_t called = world.engine().time().frameCount;
    InterstitialAd::Load("unit/a", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, const LoadAdError* e) {
        EXPECT_EQ(e, nullptr);
        ad = a;
        answeredFrame = world.engine().time().frameCount;
    });
    EXPECT_EQ(ad, nullptr);  // never inside the call
    // The two waits bracket the 0.1 s latency: the first check comes at about 0.05 s, the second
    // at about 0.15 s.
    world.RunSeconds(0.05);
    EXPECT_EQ(ad, nullptr);  // not before the latency
    world.RunSeconds(0.1);
    ASSERT_NE(ad, nullptr);
    EXPECT_GT(answeredFrame, called);
    EXPECT_TRUE(ad->CanShow());
    EXPECT_EQ(ad->unit(), "unit/a");
    EXPECT_EQ(net.Loads(AdFormat::Interstitial), std::vector<std::string>{"unit/a"});
    // The ad counts as live here while this test still holds its pointer.
    EXPECT_EQ(net.liveAds(AdFormat::Interstitial), 1);
}

// A unit's fractional fill rate and its latency spread, over a few hundred loads with the
// test world's fixed seed: about that share of fills, and every answer inside its bounds.
TEST_F(AdNetworkTest, FillRateAndLatencySpreadHoldOverManyLoads) {
    constexpr int kLoads = 400;
    constexpr double kMin = 0.2, kMax = 0.6, kFrame = 1.0 / 60;
    UnitBehaviour& unit = net.config().EditUnit("unit/half");
    unit.fillRate = 0.5;
    unit.latencyMin = kMin;
    unit.latencyMax = kMax;
    int fills = 0, answers = 0;
    // Starting values that the first answer replaces, whatever its delay.
    double earliest = 1e9, latest = 0;
    for (int i = 0; i < kLoads; ++i) {
        // Copied into the callback, since each request needs its own start time: at 60 frames a
        // second and up to 0.6 s of latency, some 36 requests can be pending at once. The counters
        // are captured by reference and so must outlive the last answer.
        const double asked = world.engine().time().realtimeSinceStartup;
        InterstitialAd::Load("unit/half", AdRequest{},
                             [&, asked](std::shared_ptr<InterstitialAd> ad, const LoadAdError*) {
                                 const double waited = world.engine().time().realtimeSinceStartup - asked;
                                 earliest = std::min(earliest, waited);
                                 latest = std::max(latest, waited);
                                 ++answers;
                                 // Adds 1 for a fill and 0 for a null ad.
                                 fills += ad != nullptr;
                             });
        world.RunFrames(1);  // spread the requests over the frames, as a game makes them
    }
    // The last request may take the full 0.6 s; the extra 0.1 s leaves room for the frame that
    // delivers it. Without this wait the answer count would fall short of 400.
    world.RunSeconds(kMax + 0.1);
    ASSERT_EQ(answers, kLoads);
    // The bounds are 160 and 240 around an expected 200. The standard deviation of 400 even draws
    // is 10, so each bound lies four deviations out.
    EXPECT_GT(fills, kLoads * 4 / 10) << "about half";
    EXPECT_LT(fills, kLoads * 6 / 10) << "about half";
    EXPECT_GE(earliest, kMin);
    // Answers arrive on frame boundaries, so one due just after a frame waits for the next: 0.6 +
    // 1/60 is about 0.617 s. The 1e-9 absorbs rounding. The lower bound gets no such slack, as an
    // answer may be late by a frame but not early.
    EXPECT_LE(latest, kMax + kFrame + 1e-9) << "answered in the first frame after the latency";
    // Each 0.1 s end band is a quarter of the 0.4 s spread, so with evenly spread delays some of
    // the 400 answers fall in both.
    EXPECT_LT(earliest, kMin + 0.1) << "the spread reaches down to its lower bound";
    EXPECT_GT(latest, kMax - 0.1) << "and up to its upper one";
}

TEST_F(AdNetworkTest, NoFillAndOfflineAnswerWithTheirErrors) {
    // The two network rows keep the fill rate at 1.0, so a missing fill cannot be what fails them.
    // They also show that the offline switch and the device's reachability are each enough alone.
    struct Case {
        bool offline;
        bool deviceReachable;
        double fill;
        int code;
    } cases[] = {{false, true, 0.0, kErrorNoFill},
                 {true, true, 1.0, kErrorNetwork},
                 {false, false, 1.0, kErrorNetwork}};
    for (const Case& c : cases) {
        net.config().offline = c.offline;
        // Starts from the current profile so that only the reachability changes.
        DeviceProfileData device = DeviceProfile::current();
        device.reachability = c.deviceReachable ? NetworkReachability::ReachableViaCarrierDataNetwork
                                                : NetworkReachability::NotReachable;
        DeviceProfile::set(device);
        net.config().EditUnit("unit/x").fillRate = c.fill;
        std::optional<LoadAdError> error;
        RewardedAd::Load("unit/x", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) {
            EXPECT_EQ(ad, nullptr);
            // Copied out, so the checks below do not depend on how long the pointer stays valid.
            if (e) error = *e;
        });
        // An ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(world.RunUntil([&] { return error.has_value(); }, 1));
        EXPECT_EQ(error->code, c.code);
        EXPECT_NE(error->ToString().find(error->message), std::string::npos);
    }
    // The count runs over all three cases, so offline answers are recorded as failed loads just
    // like a missing fill.
    EXPECT_EQ(net.Count("load-failed", AdFormat::Rewarded), 3);
}

TEST_F(AdNetworkTest, ViewerModelDecidesTheRewardAndPausesTheAppMeanwhile) {
    // The rewards column is per show: closing early earns none, and repeatReward makes a single
    // show deliver two.
    struct Case {
        ViewerAction viewer;
        bool repeat;
        int rewards;
    } cases[] = {{ViewerAction::WatchToEnd, false, 1},
                 {ViewerAction::CloseEarly, false, 0},
                 {ViewerAction::WatchToEnd, true, 2}};
    for (const Case& c : cases) {
        UnitBehaviour& u = net.config().EditUnit("unit/r");
        u.viewer = c.viewer;
        u.repeatReward = c.repeat;
        // Each case loads its own ad after the unit is edited, since a used ad cannot be shown
        // again.
        auto ad = LoadNow<RewardedAd>("unit/r");
        ASSERT_NE(ad, nullptr);
        std::vector<std::string> seen;
        bool pausedWhileOpen = false;
        ad->onOpened.Subscribe([&] { seen.push_back("opened"); });
        ad->onClosed.Subscribe([&] {
            // True here means the engine is already running again when the close event arrives.
            // The pause itself is checked separately, two frames after Show.
            pausedWhileOpen = !world.engine().paused();  // resumed before the close arrives
            seen.push_back("closed");
        });
        ad->Show([&](const Reward& r) {
            EXPECT_GT(r.amount, 0);
            seen.push_back("reward");
        });
        // Show only starts the process; even the opened event waits for a later frame.
        EXPECT_TRUE(seen.empty());
        world.RunFrames(2);
        EXPECT_TRUE(world.engine().paused());
        // The empty check keeps back() off an empty vector. Waiting for "closed" as the last entry
        // also fails a reward that lands after the close in the same frame.
        ASSERT_TRUE(world.RunUntil([&] { return !seen.empty() && seen.back() == "closed"; }, 3));
        EXPECT_TRUE(pausedWhileOpen);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "reward"), c.rewards);
        EXPECT_EQ(seen.front(), "opened");
        EXPECT_FALSE(net.showing());
        EXPECT_FALSE(ad->CanShow());  // one show per ad
    }
}

TEST_F(AdNetworkTest, FailuresToOpen) {
    auto first = LoadNow<InterstitialAd>("unit/i");
    auto second = LoadNow<InterstitialAd>("unit/i");
    std::vector<std::string> errors;
    // All ads report into one list, so the list also shows the order of the failures.
    auto watch = [&](InterstitialAd& ad) {
        ad.onFailedToOpen.Subscribe([&](const AdError& e) { errors.push_back(e.message); });
    };
    watch(*first);
    watch(*second);
    first->Show();
    second->Show();  // another ad is on screen
    // The first ad must leave the screen before it is shown again; otherwise the error would be
    // about another ad showing, not about reuse.
    world.RunUntil([&] { return !net.showing(); }, 3);
    first->Show();  // already used
    world.RunFrames(2);
    EXPECT_EQ(errors, (std::vector<std::string>{"Another full-screen ad is already showing.",
                                                "The ad has already been shown."}));

    // The load still succeeds with this setting; only the opening fails.
    net.config().EditUnit("unit/f").failToOpenRate = 1.0;
    auto failing = LoadNow<InterstitialAd>("unit/f");
    bool opened = false;
    failing->onOpened.Subscribe([&] { opened = true; });
    watch(*failing);
    failing->Show();
    world.RunFrames(2);
    EXPECT_FALSE(opened);
    // The list still holds the two earlier messages, so only the newest is compared.
    EXPECT_EQ(errors.back(), "The ad could not be opened.");
    // An ad that never opened must not leave the app paused, as no close event would come to
    // resume it.
    EXPECT_FALSE(world.engine().paused());
}

TEST_F(AdNetworkTest, DestroyedAdsAndDeadOwnersGetNothing) {
    auto ad = LoadNow<InterstitialAd>("unit/i");
    EXPECT_EQ(net.liveAds(AdFormat::Interstitial), 1);
    int events = 0;
    ad->onFailedToOpen.Subscribe([&](const AdError&) { ++events; });
    ad->onOpened.Subscribe([&] { ++events; });
    ad->Destroy();
    // A destroyed ad stays silent: not even onFailedToOpen fires, unlike the second show of a used
    // ad.
    ad->Show();
    world.RunFrames(3);
    EXPECT_EQ(events, 0);
    // The pointer is still held here, so it is Destroy that ends the ad's life in the count, not
    // the last reference.
    EXPECT_EQ(net.liveAds(AdFormat::Interstitial), 0);

    // A completion for a component destroyed meanwhile is dropped.
    GameObject& go = world.engine().activeScene().CreateGameObject("owner");
    Listener& l = go.AddComponent<Listener>();
    // Kept in a local because the listener cannot be read once it is destroyed.
    int ran = 0;
    // Guarded ties the completion to the listener's life. The body writes through l, so running it
    // after the owner's destruction would touch a dead component.
    RewardedAd::Load("unit/r", AdRequest{},
                     Guarded(l, [&ran, &l](std::shared_ptr<RewardedAd>, const LoadAdError*) {
                         ++ran;
                         ++l.calls;
                     }));
    // Destroyed while the load is still waiting out its latency.
    Destroy(go);
    world.RunSeconds(0.5);
    EXPECT_EQ(ran, 0);
    // The network finishes and records the load anyway; only the delivery to the dead owner is
    // dropped.
    EXPECT_EQ(net.Count("loaded", AdFormat::Rewarded), 1);
    EXPECT_EQ(net.liveAds(AdFormat::Rewarded), 0);  // nobody kept it
}

// An ad that its owner destroys while it is on screen still finishes that show.
TEST_F(AdNetworkTest, DestroyWhileOnScreenFinishesTheShow) {
    auto ad = LoadNow<RewardedAd>("unit/r");
    int rewards = 0, closes = 0;
    ad->onClosed.Subscribe([&] { ++closes; });
    ad->Show([&](const Reward&) { ++rewards; });
    world.RunFrames(2);
    ad->Destroy();
    // Longer than the 1.0 s ad, so the reward and the close both fall after Destroy.
    world.RunSeconds(1.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
}

// Keeps the screen it is given and does nothing else, so the ad stays open until the test acts on
// it.
struct FakeScreenPresenter : AdScreenPresenter {
    std::shared_ptr<AdScreen> screen;
    void Present(const std::shared_ptr<AdScreen>& s) override { screen = s; }
};

TEST_F(AdNetworkTest, APresenterDrivesTheScreenInsteadOfTheViewerModel) {
    FakeScreenPresenter presenter;
    net.SetPresenter(&presenter);
    auto ad = LoadNow<RewardedInterstitialAd>("unit/ri");
    int rewards = 0, closes = 0;
    ad->onClosed.Subscribe([&] { ++closes; });
    ad->Show([&](const Reward&) { ++rewards; });
    world.RunSeconds(3);  // far past the ad length: the viewer model stays out of it
    ASSERT_NE(presenter.screen, nullptr);
    EXPECT_TRUE(presenter.screen->rewarded());
    // The length comes from adLength in FastConfig.
    EXPECT_DOUBLE_EQ(presenter.screen->length(), 1.0);
    EXPECT_EQ(closes, 0);
    // Earning twice on one screen pays once, as the single reward below shows.
    presenter.screen->EarnReward();
    presenter.screen->EarnReward();
    presenter.screen->Close();
    EXPECT_EQ(rewards, 0);  // delivered in the next frame
    world.RunFrames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    // The network was given the address of a local, so it is cleared before the presenter goes out
    // of scope.
    net.SetPresenter(nullptr);
}

TEST_F(AdNetworkTest, BannersShowWhenLoadedAndHideWithoutReloading) {
    auto view = BannerView::Create("unit/b", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    int loaded = 0;
    view->onLoaded.Subscribe([&] { ++loaded; });
    view->LoadAd(AdRequest{});
    // LoadAd only sends the request; the banner appears once the answer arrives, with no call to
    // Show.
    EXPECT_TRUE(net.VisibleBanners().empty());
    world.RunSeconds(0.2);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(net.VisibleBanners().size(), 1u);
    EXPECT_EQ(net.VisibleBanners()[0]->size().name, "MEDIUM_RECTANGLE");
    view->Hide();
    EXPECT_TRUE(net.VisibleBanners().empty());
    // Brings back the banner already loaded: it is visible without running a frame, and the load
    // count stays at one.
    view->Show();
    EXPECT_EQ(net.VisibleBanners().size(), 1u);
    EXPECT_EQ(net.Loads(AdFormat::Banner).size(), 1u);
    view->Destroy();
    EXPECT_TRUE(net.VisibleBanners().empty());
    EXPECT_EQ(net.liveAds(AdFormat::Banner), 0);
}

TEST_F(AdNetworkTest, InitializeGivesAdapterStatesOrNoneOnFailure) {
    net.config().adapters = {{"alpha", true}, {"beta", false}};
    std::optional<std::map<std::string, AdapterStatus>> got;
    AdNetwork::Initialize([&](const InitializationStatus* s) {
        // An ASSERT inside a lambda leaves only the lambda, so the test checks got again before
        // using it.
        ASSERT_NE(s, nullptr);
        got = s->adapters;
    });
    AdNetwork::Initialize(nullptr);  // several callers, each with its own completion
    // Twice the 0.05 s initLatency, enough for both calls to complete.
    world.RunSeconds(0.1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->at("alpha").state, AdapterState::Ready);
    EXPECT_EQ(got->at("beta").state, AdapterState::NotReady);
    // The call with a null completion counts too.
    EXPECT_EQ(net.Count("initialized"), 2);

    net.config().initFails = true;
    bool none = false;
    // Failure is reported by a null status, even after an earlier success.
    AdNetwork::Initialize([&](const InitializationStatus* s) { none = s == nullptr; });
    world.RunSeconds(0.1);
    EXPECT_TRUE(none);
}

TEST(AdNetworkConfigTest, ReadsUnitsOverDefaultsAndFallsBackOnABrokenFile) {
    auto c = AdNetworkConfig::FromJson(nlohmann::json::parse(R"({
        "defaults": {"fillRate": 0.5, "latency": [0.1, 0.4], "viewer": "closeEarly"},
        "units": {"u1": {"fillRate": 1, "repeatReward": true}},
        "consent": {"geography": "notRegulated", "userConsents": false, "showFails": true}})"));
    EXPECT_DOUBLE_EQ(c.ForUnit("other").fillRate, 0.5);
    // u1 replaces only the knobs it names; its viewer and its latency maximum of 0.4 come from the
    // defaults block.
    EXPECT_DOUBLE_EQ(c.ForUnit("u1").fillRate, 1.0);
    EXPECT_EQ(c.ForUnit("u1").viewer, ViewerAction::CloseEarly);
    EXPECT_TRUE(c.ForUnit("u1").repeatReward);
    EXPECT_DOUBLE_EQ(c.ForUnit("u1").latencyMax, 0.4);
    EXPECT_EQ(c.consent.geography, ConsentGeography::NotRegulated);
    EXPECT_FALSE(c.consent.userConsents);
    EXPECT_TRUE(c.consent.showFails);

    testing_support::TempDir dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir.path() / "bad.json") << R"({"defaults": {"viewer": "sleeps"}})";
    LogCapture log;
    auto fallback = AdNetworkConfig::FromFile(dir.path() / "bad.json");
    // One bad value discards the whole file: the result is the built-in config, whose fill rate is
    // 1.0.
    EXPECT_DOUBLE_EQ(fallback.defaults.fillRate, 1.0);
    EXPECT_TRUE(log.Contains("unknown viewer", LogLevel::Error));
}

// Every knob has a range; a value outside it, or of another type, fails the file with the knob
// named, so a tester never runs with a config that quietly means something else.
TEST(AdNetworkConfigTest, RefusesAKnobOutOfItsRange) {
    const struct {
        const char* doc;
        const char* reason;
    } cases[] = {
        {R"({"defaults": {"paidMicros": 1e30}})", "defaults.paidMicros is out of range"},
        {R"({"defaults": {"paidMicros": -5}})", "defaults.paidMicros is out of range"},
        {R"({"defaults": {"paidMicros": 12.5}})", "defaults.paidMicros is not a whole number"},
        {R"({"initLatency": 1e6})", "initLatency is out of range (0 to 60)"},
        {R"({"initLatency": -1})", "initLatency is out of range"},
        {R"({"units": {"u": {"fillRate": 2}}})", "units.u.fillRate is out of range (0 to 1)"},
        {R"({"units": {"u": {"failToOpenRate": -0.1}}})", "units.u.failToOpenRate is out of range"},
        {R"({"defaults": {"latency": [0.5, 0.1]}})", "defaults.latency has its max below its min"},
        {R"({"defaults": {"latency": [0.1, 1e9]}})", "defaults.latency is out of range"},
        {R"({"defaults": {"adLength": 1e7}})", "defaults.adLength is out of range"},
        {R"({"consent": {"latency": -2}})", "consent.latency is out of range"},
        {R"({"offline": "yes"})", "offline is not true or false"},
        {R"({"defaults": {"fillRate": "high"}})", "defaults.fillRate is not a number"},
        {R"({"units": []})", "units is not an object"},
    };
    for (const auto& c : cases) {
        try {
            AdNetworkConfig::FromText(c.doc);
            // Reached only when parsing did not throw.
            ADD_FAILURE() << c.doc << " was accepted";
        } catch (const std::runtime_error& ex) {
            // Matched as a substring, so a row may leave out the range printed at the end of the
            // message.
            EXPECT_THAT(ex.what(), testing::HasSubstr(c.reason)) << c.doc;
        }
    }
    // The edges of each range are in it.
    auto edges = AdNetworkConfig::FromText(
        R"({"initLatency": 60, "defaults": {"fillRate": 0, "paidMicros": 1000000000, "latency": [0, 60]}})");
    EXPECT_EQ(edges.defaults.paidMicros, 1'000'000'000);
    EXPECT_DOUBLE_EQ(edges.initLatency, 60);
}

TEST(AdNetworkConfigTest, WarnsOfEveryUnknownKeyAndReadsTheRest) {
    std::vector<std::string> warnings;
    auto c = AdNetworkConfig::FromText(
        R"({"initLatncy": 3, "defaults": {"fillrate": 0.1, "fillRate": 0.4}, "consent": {"geo": 1}})",
        &warnings);
    // Keys are case-sensitive: "fillrate" with 0.1 is ignored and "fillRate" with 0.4 is read.
    EXPECT_DOUBLE_EQ(c.defaults.fillRate, 0.4);
    // Compared with a fresh config, so the test need not know the built-in latency.
    EXPECT_DOUBLE_EQ(c.initLatency, AdNetworkConfig{}.initLatency);
    // Nested keys are named by their dotted path; the order of the warnings is left open.
    EXPECT_THAT(warnings, testing::UnorderedElementsAre("unknown key \"initLatncy\" ignored",
                                                        "unknown key \"defaults.fillrate\" ignored",
                                                        "unknown key \"consent.geo\" ignored"));
    // From a file they reach the log.
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "typo.json") << R"({"ofline": true})";
    LogCapture log;
    AdNetworkConfig::Load(dir.path() / "typo.json");
    EXPECT_TRUE(log.Contains("unknown key \"ofline\" ignored", LogLevel::Warning));
}

TEST(AdNetworkConfigTest, RefusesADeepOrHugeFile) {
    testing_support::TempDir dir;
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    std::ofstream(dir.path() / "deep.json") << deep;
    // Well-formed JSON padded with spaces to 18 bytes over the limit, so size is the only reason
    // to refuse it.
    std::ofstream(dir.path() / "huge.json")
        << "{\"offline\": false" << std::string(kMaxAdConfigBytes, ' ') << "}";
    for (const char* file : {"deep.json", "huge.json"}) {
        // A new capture per file, so the error for one cannot satisfy the check for the other.
        LogCapture log;
        AdNetworkConfig c = AdNetworkConfig::FromFile(dir.path() / file);
        EXPECT_DOUBLE_EQ(c.defaults.fillRate, 1.0) << file;
        EXPECT_TRUE(log.Contains(file, LogLevel::Error)) << file;
    }
    // Load throws where FromFile logs the error and falls back.
    EXPECT_THROW(AdNetworkConfig::Load(dir.path() / "deep.json"), std::runtime_error);
}

TEST(AdNetworkShippedConfigTest, TheShippedConfigParses) {
    TestWorld world;
    // Capturing starts before Get, so whatever Get logs is counted.
    LogCapture log;
    AdNetwork& net = AdNetwork::Get();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);  // no unknown keys
    // The built-in fill rate is 1.0, so a lower one also shows that the config was read and not
    // replaced by the fallback.
    EXPECT_LT(net.config().defaults.fillRate, 1.0);   // the shipped network does not always fill
}

}  // namespace
