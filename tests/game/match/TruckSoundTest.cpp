// What a player hears, measured on the game's own mix rendered headless: the engine sounds all
// through a drive with a pitch that follows the revs, and every event of the game has a sound of
// its own that a player can tell from the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/CarController.h"
#include "game/match/KDX_Soundtracks.h"
#include "game/match/TruckSounds.h"
#include "game/match/WheelsInWater.h"
#include "game/shell/KDX_Properties.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr int kRate = eng::AudioMixer::kSampleRate;

// Mono of a stretch of the interleaved stereo recording.
std::vector<float> Mono(const std::vector<float>& stereo, double from, double to) {
    std::vector<float> out;
    const std::size_t a = std::size_t(from * kRate), b = std::min(stereo.size() / 2, std::size_t(to * kRate));
    for (std::size_t i = a; i < b; ++i) out.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
    return out;
}

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0 : float(std::sqrt(sum / double(s.size())));
}

// The strongest period between 20 and 400 Hz by normalised autocorrelation, as a frequency.
float Pitch(const std::vector<float>& s) {
    const int minLag = kRate / 400, maxLag = kRate / 20;
    const int n = int(s.size()) - maxLag;
    if (n <= 0) return 0;
    float best = 0;
    int bestLag = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double c = 0, e0 = 0, e1 = 0;
        for (int i = 0; i < n; ++i) {
            c += double(s[i]) * s[i + lag];
            e0 += double(s[i]) * s[i];
            e1 += double(s[i + lag]) * s[i + lag];
        }
        const float r = e0 > 0 && e1 > 0 ? float(c / std::sqrt(e0 * e1)) : 0;
        if (r > best) {
            best = r;
            bestLag = lag;
        }
    }
    return bestLag ? float(kRate) / float(bestLag) : 0;
}

float Correlation(const std::vector<float>& x, const std::vector<float>& y) {
    const std::size_t n = x.size();
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
    mx /= double(n), my /= double(n);
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? float(sxy / std::sqrt(sxx * syy)) : 0;
}

struct TruckSoundTest : ::testing::Test {
    testing_support::TestWorld world;
    eng::AudioMixer* mixer = nullptr;

    TruckSoundTest() {
        mixer = &world.engine().AddSystem(std::make_unique<eng::AudioMixer>(world.engine()));
        eng::AudioSource::setBackend(mixer);
    }
    ~TruckSoundTest() override {
        eng::AudioSource::setBackend(nullptr);
        world.engine().input().ReleaseAll();
    }
    eng::CarController& Car() { return eng::Deref(eng::CarController::PlayerCar()); }

    // Free roam on the open offroad map: the truck, started and in drive.
    void StartDriving() {
        eng::Prefs::setInt(keys::kModeSelection, 0);
        eng::Prefs::setInt(keys::kFreeModes, 0);
        world.LoadScene("gameplay");
        // The music plays on through a pause by design; these tests listen to the truck alone.
        if (KDX_Soundtracks* music = KDX_Soundtracks::Instance()) eng::Destroy(music->gameObject());
        world.RunSeconds(1);
        world.Click("startenginebutton");
        world.RunSeconds(0.2);
        eng::Deref(eng::Deref(world.engine().FindByName("gearSlider")).GetComponent<eng::Slider>())
            .setValue(0);
    }
};

TEST_F(TruckSoundTest, TheEngineSoundsThroughoutADriveAndItsPitchFollowsTheRevs) {
    StartDriving();
    mixer->StartRecording();
    world.RunSeconds(1);  // idling in drive
    // Three-quarter throttle: the truck stays on the open ground for the whole drive.
    world.engine().input().SetAxis("Vertical", 0.75f);
    constexpr double kWindow = 0.5;
    std::vector<float> rpm, speed;
    for (int i = 0; i < int(19 / kWindow); ++i) {
        world.RunSeconds(kWindow);
        rpm.push_back(Car().engineRPM);
        speed.push_back(std::abs(Car().speed()));
    }
    ASSERT_GT(eng::Time::timeScale(), 0) << "the drive ended the run before its 20 s";
    const std::vector<float>& mix = mixer->recorded();
    ASSERT_NEAR(double(mix.size()) / 2 / kRate, 20, 0.1) << "the recording keeps the frame clock";

    std::vector<float> pitch;
    for (std::size_t i = 0; i < rpm.size(); ++i) {
        const double end = 1 + kWindow * double(i + 1);
        const std::vector<float> window = Mono(mix, end - 0.1, end);
        EXPECT_GT(Rms(window), 0.02f) << "silence at " << end << " s";
        pitch.push_back(Pitch(window));
    }

    EXPECT_GT(Rms(Mono(mix, 0.2, 1)), 0.02f) << "the idling engine is heard too";
    EXPECT_GT(speed.back(), 20) << "the truck got going";
    // The pitch follows the revs: up as they rise, down at each change up a gear.
    int moves = 0, followed = 0;
    for (std::size_t i = 1; i < rpm.size(); ++i) {
        const float dr = (rpm[i] - rpm[i - 1]) / rpm[i - 1], dp = (pitch[i] - pitch[i - 1]) / pitch[i - 1];
        if (std::abs(dr) < 0.05f) continue;
        ++moves;
        followed += (dr > 0) == (dp > 0);
    }
    EXPECT_GE(moves, 5);
    EXPECT_GE(followed, moves * 9 / 10) << followed << " of " << moves << " changes of the revs";
    EXPECT_GT(Correlation(pitch, rpm), 0.6f);

    // The game stopped (the pause menu, a won or failed level): the truck falls silent.
    eng::Time::setTimeScale(0);
    world.RunSeconds(0.5);
    EXPECT_LT(Rms(Mono(mixer->recorded(), 20.3, 20.5)), 0.002f);
    eng::Time::setTimeScale(1.2f);
    world.RunSeconds(0.2);
    EXPECT_GT(Rms(Mono(mixer->recorded(), 20.6, 20.7)), 0.02f);
    // The sound switched off mutes the whole mix.
    eng::AudioListener::setVolume(0);
    world.RunSeconds(0.2);
    EXPECT_EQ(Rms(Mono(mixer->recorded(), 20.82, 20.9)), 0);
    eng::AudioListener::setVolume(1);
    // Within the first gear the revs and the pitch rise with the speed.
    EXPECT_GT(pitch[2], Pitch(Mono(mix, 0.5, 0.9)) * 1.2f) << "pitched up from idle as the truck sped up";
}

// The two wheels of an axle meet the water together: one splash, not the same sound twice over
// (which doubles its loudness into the mix's limiter); the next axle a moment later makes its own.
TEST_F(TruckSoundTest, AnAxleIntoTheWaterMakesOneSplash) {
    StartDriving();
    WheelsInWater& water = eng::Deref(Car().GetComponent<WheelsInWater>());
    const int before = mixer->voiceCount();
    water.onWheelEntersWater.Raise({-0.8f, 0, 1.5f}, 6);
    water.onWheelEntersWater.Raise({0.8f, 0, 1.5f}, 6);
    EXPECT_EQ(mixer->voiceCount() - before, 1);
    world.RunSeconds(0.2);
    const int front = mixer->voiceCount();
    water.onWheelEntersWater.Raise({-0.8f, 0, -1.5f}, 6);
    water.onWheelEntersWater.Raise({0.8f, 0, -1.5f}, 6);
    EXPECT_EQ(mixer->voiceCount() - front, 1);
}

// Each event's clip, as the game sets it up, rendered alone: loud enough to hear, not the plain
// default tone, and no two alike.
TEST_F(TruckSoundTest, EveryEventHasASoundOfItsOwn) {
    eng::Prefs::setInt(keys::kModeSelection, 1);
    eng::Prefs::setInt(keys::kLevelIndex, 2);  // a level with coins
    world.LoadScene("gameplay");
    world.RunSeconds(1);
    eng::Engine& e = world.engine();
    auto sourceClip = [&](const char* name) {
        eng::GameObject* go = e.FindByName(name);
        eng::AudioSource* s = go ? go->GetComponent<eng::AudioSource>() : nullptr;
        if (!s) {  // some wait hidden until their moment
            e.ForEachObject([&](eng::GameObject& o) {
                if (!s && o.name() == name) s = o.GetComponent<eng::AudioSource>();
            });
        }
        return s ? s->clip : nullptr;
    };
    TruckSounds& truck = eng::Deref(Car().GetComponent<TruckSounds>());
    std::map<std::string, eng::AudioClipRef> events = {
        {"horn", Car().hornClip},
        {"gear change", truck.gearClip},
        {"impact", truck.impactClip},
        {"splash into water", truck.splashClip},
        {"mud", sourceClip("MudSound")},
        {"gear selector", sourceClip("gearsound")},
        {"win", sourceClip("level_win")},
        {"fail", sourceClip("level_fail")},
        {"hook and winch", sourceClip("hooksound")},
        {"engine hot", sourceClip("heatalarm")},
        {"ui click", eng::Deref(KDX_Properties::Instance()).buttonClickAudioClip},
    };
    e.ForEachObject([&](eng::GameObject& o) {
        for (eng::AudioSource* s : o.GetComponents<eng::AudioSource>())
            if (s->clip && s->clip->name == "coin") events["coin"] = s->clip;
    });
    ASSERT_EQ(events.size(), 12u);

    struct Print {
        std::string name;
        float rms, pitch, crossings, length;
    };
    std::vector<Print> prints;
    for (const auto& [name, clip] : events) {
        ASSERT_TRUE(clip) << name << " has no clip";
        EXPECT_NE(clip->voice, "tone") << name << " sounds as the plain tone";
        auto& go = eng::GameObject::Create("probe:" + name);
        auto& s = go.AddComponent<eng::AudioSource>();
        s.clip = clip;
        s.loop = false;
        s.ignoreListenerPause = true;
        mixer->StartRecording();
        s.Play();
        world.RunSeconds(std::min(1.0f, clip->length));
        s.Stop();
        eng::Destroy(go);
        const std::vector<float> sound = Mono(mixer->recorded(), 0, 1);
        int crossings = 0;
        for (std::size_t i = 1; i < sound.size(); ++i) crossings += (sound[i - 1] < 0) != (sound[i] < 0);
        prints.push_back(
            {name, Rms(sound), Pitch(sound), float(crossings) / float(sound.size()) * kRate, clip->length});
        EXPECT_GT(prints.back().rms, 0.01f) << name << " is too quiet to hear";
    }
    // Two sounds a player could mix up: the same brightness, the same pitch and the same length.
    auto near = [](float a, float b, float share) { return std::abs(a - b) <= share * std::max(a, b); };
    for (std::size_t i = 0; i < prints.size(); ++i)
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const Print &a = prints[i], &b = prints[j];
            const bool alike = near(a.crossings, b.crossings, 0.1f) && near(a.pitch, b.pitch, 0.05f) &&
                               near(a.length, b.length, 0.1f);
            EXPECT_FALSE(alike) << a.name << " and " << b.name << " sound alike";
        }
}

}  // namespace
