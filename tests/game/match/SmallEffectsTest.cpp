// The small gameplay pieces as a player meets them: the horn button, the night's wildlife calls
// and the watermark that stays for the whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/HighwayPrefabs.h"
#include "content/scenes/Overlays.h"
#include "content/scenes/Soundtrack.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_ButtonSiren.h"
#include "game/match/KDX_SFXAmbient.h"
#include "game/match/KDX_Watermark.h"
#include "game/match/SirenWail.h"
#include "game/shell/PrefKeys.h"
#include "game/util/Rotate.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/support/TestWorld.h"

namespace {

using match_test::MatchTest;
using testing_support::TestWorld;

class HornLog : public eng::Component {
public:
    int honks = 0;
    HornLog() {
        Answer("Horn", [this] { ++honks; });
    }
};

TEST_F(MatchTest, HornButtonReachesWhicheverTruckIsThePlayerNow) {
    Play();
    world.RunFrames(2);
    KDX_ButtonSiren* siren = world.engine().FindObjectOfType<KDX_ButtonSiren>(true);
    ASSERT_NE(siren, nullptr) << "the offroad HUD has a horn";
    // The horn sits with the driving controls, which show once the engine runs.
    siren->transform().parent()->gameObject().SetActive(true);
    HornLog& first = vehicle().AddComponent<HornLog>();
    world.Click("Horn");
    world.Click("Horn");
    EXPECT_EQ(first.honks, 2);

    // The truck is replaced (a reset, another spawn): the cached one is gone, the new one answers.
    eng::Destroy(vehicle());
    world.RunFrames(1);
    eng::GameObject& next = eng::GameObject::Create("NextTruck");
    next.setTag("Player");
    HornLog& second = next.AddComponent<HornLog>();
    world.Click("Horn");
    EXPECT_EQ(second.honks, 1);

    eng::Destroy(next);
    world.RunFrames(1);
    world.Click("Horn");  // nobody to hear it: nothing happens, nothing breaks
}

// Records when each sound started, in game time.
class StartLog : public eng::AudioBackend {
public:
    struct Start {
        std::string name;
        float at;
    };
    std::vector<Start> starts;
    void Play(eng::AudioSource& s) override {
        starts.push_back({s.clip ? s.clip->name : "", eng::Time::time()});
    }
    void Stop(eng::AudioSource&) override {}
    std::vector<int> Seconds(const std::string& name, float since) const {
        std::vector<int> out;
        for (const Start& s : starts)
            if (s.name == name) out.push_back(int(std::floor(s.at - since)));
        return out;
    }
};

struct AmbienceTest : ::testing::Test {
    TestWorld world{{.registerContent = false}};
    StartLog log;
    AmbienceTest() {
        eng::AudioSource::setBackend(&log);
        world.engine().AddSceneToBuild("night", [](eng::Scene& s) { content::AddNightAmbience(s); });
        world.LoadScene("night");
    }
    ~AmbienceTest() override { eng::AudioSource::setBackend(nullptr); }
};

TEST_F(AmbienceTest, WolfEveryTwentySecondsOwlEveryTwentyEightNeverOverItself) {
    struct Case {
        const char* what;
        float wolfLength, owlLength;  // s
    };
    const Case cases[] = {
        {"the shipped calls", -1, -1},
        {"calls shorter than a second", 0.3f, 0.2f},
        {"a wolf longer than its gap", 25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.starts.clear();
        world.LoadScene("night");
        auto& ambience = eng::Deref(world.engine().FindObjectOfType<KDX_SFXAmbient>());
        if (c.wolfLength > 0) ambience.wolfSound = std::make_shared<eng::AudioClip>("WolfHowl", c.wolfLength);
        if (c.owlLength > 0) ambience.owlSound = std::make_shared<eng::AudioClip>("OwlHoot", c.owlLength);
        world.RunFrames(1);
        const float since = eng::Time::time() - float(TestWorld::kFrame);
        world.engine().RunFrames(1785, 1.0 / 30);  // just short of a minute
        const std::vector<int> wolf =
            c.wolfLength > 20 ? std::vector<int>{0, 40} : std::vector<int>{0, 20, 40};
        EXPECT_EQ(log.Seconds("WolfHowl", since), wolf);
        EXPECT_EQ(log.Seconds("OwlHoot", since), (std::vector<int>{0, 28, 56}));
    }
}

TEST_F(AmbienceTest, APauseOnTheWolfsSecondDoesNotSetItHowlingOverAndOver) {
    world.RunFrames(1);
    world.engine().RunFrames(20 * 30 + 10, 1.0 / 30);  // into second 20: the second howl
    eng::Time::setTimeScale(0);
    world.engine().RunFrames(30 * 30, 1.0 / 30);  // half a minute paused; each howl is over in 3 s
    eng::Time::setTimeScale(1);
    int wolves = 0;
    for (const auto& s : log.starts) wolves += s.name == "WolfHowl";
    EXPECT_EQ(wolves, 2);
}

// The calls as the mix renders them: heard at their times, silent between, never clipping.
TEST(AmbienceSoundTest, TheNightIsQuietBetweenTheCallsAndTheCallsAreHeard) {
    TestWorld world;
    auto& mixer = world.engine().AddSystem(std::make_unique<eng::AudioMixer>(world.engine()));
    eng::AudioSource::setBackend(&mixer);
    world.engine().AddSceneToBuild("night", [](eng::Scene& s) {
        s.CreateGameObject("listener").AddComponent<eng::AudioListener>();
        content::AddNightAmbience(s);
    });
    world.LoadScene("night");
    mixer.StartRecording();
    world.RunSeconds(30);
    eng::AudioSource::setBackend(nullptr);
    const std::vector<float>& mix = mixer.recorded();
    constexpr int kRate = eng::AudioMixer::kSampleRate;
    auto rms = [&](double from, double to) {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = std::size_t(from * kRate) * 2;
             i < std::min(mix.size(), std::size_t(to * kRate) * 2); ++i)
            sum += double(mix[i]) * mix[i], ++n;
        return n ? std::sqrt(sum / double(n)) : 0.0;
    };
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_GT(rms(0, 1.2), 0.01) << "wolf and owl at the start";
    EXPECT_LT(rms(4, 19.5), 1e-4) << "nothing between the calls";
    EXPECT_GT(rms(20.2, 22.5), 0.01) << "the wolf again at 20 s";
    EXPECT_LT(rms(24, 27.5), 1e-4);
    EXPECT_GT(rms(28, 29.2), 0.005) << "the owl again at 28 s";
    EXPECT_LT(peak, 0.9f);
}

// The police car on the highway: its siren wails, rising and falling, whenever the car is on the
// road, and again each time the pool brings it back.
TEST(SirenTest, ThePoliceCarWailsEachTimeItComesBackOnTheRoad) {
    TestWorld world;
    auto& mixer = world.engine().AddSystem(std::make_unique<eng::AudioMixer>(world.engine()));
    eng::AudioSource::setBackend(&mixer);
    eng::PrefabRef police;
    for (const content::TrafficTemplate& t : content::HighwayTrafficTemplates())
        if (t.prefab->name == "TrafficPolice") police = t.prefab;
    ASSERT_TRUE(police);
    world.engine().AddSceneToBuild("road", [&](eng::Scene& s) {
        s.CreateGameObject("listener").AddComponent<eng::AudioListener>();
        eng::GameObject& car = eng::Instantiate(police, {0, 0, 8}, glm::quat(1, 0, 0, 0));
        car.SetActive(false);  // as the pool keeps its copies until they go on the road
    });
    world.LoadScene("road");
    eng::GameObject& car = eng::Deref(world.engine().FindObjectOfType<SirenWail>(true)).gameObject();
    SirenWail& siren = eng::Deref(car.GetComponent<SirenWail>());
    EXPECT_FALSE(siren.wail->isPlaying()) << "silent while off the road";
    constexpr int kRate = eng::AudioMixer::kSampleRate;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        car.SetActive(true);
        mixer.StartRecording();
        world.RunSeconds(1.7);
        EXPECT_TRUE(siren.wail->isPlaying());
        const std::vector<float>& mix = mixer.recorded();
        // The pitch over a tenth of a second: the lag of the strongest self-likeness, 300 to 2000 Hz.
        auto pitch = [&](double from) {
            const std::size_t a = std::size_t(from * kRate), n = kRate / 10;
            int bestLag = 0;
            double best = -1;
            for (int lag = kRate / 2000; lag <= kRate / 300; ++lag) {
                double c = 0;
                for (std::size_t i = a; i < a + n; ++i)
                    c += double(mix[2 * i]) * mix[2 * (i + std::size_t(lag))];
                if (c > best) best = c, bestLag = lag;
            }
            return float(kRate) / float(bestLag);
        };
        double sum = 0;
        for (std::size_t i = 0; i < mix.size(); ++i) sum += double(mix[i]) * mix[i];
        EXPECT_GT(std::sqrt(sum / double(mix.size())), 0.01) << "heard from eight metres";
        // A quarter of the way round the wail it is high, three quarters round it is low.
        const float high = pitch(0.37), low = pitch(1.20);
        EXPECT_GT(high, low * 1.3f) << "it rises and falls: " << high << " Hz against " << low << " Hz";
        car.SetActive(false);
        world.RunFrames(2);
        EXPECT_FALSE(siren.wail->isPlaying());
    }
    eng::AudioSource::setBackend(nullptr);
}

// Free-roam coins turn at the steady spin of Rotate, counted in game time.
TEST(CoinSpinTest, CoinsOnAMapSpinAHundredDegreesASecondOfGameTime) {
    TestWorld world;
    eng::Prefs::setInt(keys::kModeSelection, 0);
    eng::Prefs::setInt(keys::kFreeModes, 0);
    world.LoadScene("gameplay");
    world.RunSeconds(1);
    std::vector<Rotate*> spins = world.engine().FindObjectsOfType<Rotate>();
    ASSERT_GE(spins.size(), 5u) << "the map's coins";
    std::vector<float> before;
    for (Rotate* r : spins) before.push_back(r->angle.y);
    const float t0 = eng::Time::time();
    world.RunSeconds(0.5);
    const float turned = Rotate::kDegreesPerSecond * (eng::Time::time() - t0);
    for (std::size_t i = 0; i < spins.size(); ++i) {
        EXPECT_EQ(spins[i]->gameObject().name(), "coinSpin");
        EXPECT_NEAR(spins[i]->angle.y - before[i], turned, 0.01f) << i;
    }
}

TEST(WatermarkTest, OneWatermarkStaysForTheWholeRun) {
    TestWorld world{{.registerContent = false}};
    world.engine().AddSceneToBuild("startup", [](eng::Scene& s) { content::AddWatermark(s); });
    world.engine().AddSceneToBuild("menu", [](eng::Scene&) {});
    world.LoadScene("startup");
    world.RunFrames(1);
    KDX_Watermark* first = KDX_Watermark::Instance();
    ASSERT_NE(first, nullptr);
    for (const char* scene : {"menu", "startup", "startup", "menu"}) {
        SCOPED_TRACE(scene);
        world.LoadScene(scene);
        world.RunFrames(2);
        EXPECT_EQ(KDX_Watermark::Instance(), first);
        EXPECT_EQ(world.engine().FindObjectsOfType<KDX_Watermark>().size(), 1u);
        EXPECT_NE(world.engine().FindByName("watermark"), nullptr) << "still on screen";
    }
}

}  // namespace
