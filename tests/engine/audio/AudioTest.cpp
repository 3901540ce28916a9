// Sound sources keep the same clock with or without a sound back end; the synthesiser voices
// clips for their real lengths; distance fades 3-D sources between their two distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// Loads one empty scene up front, because Source creates its objects in the active scene.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() : world_({.registerContent = false}) {
        world_.engine().AddSceneToBuild("a", [](eng::Scene&) {});
        world_.engine().LoadSceneNow(0);
    }
    // The clip here is a name and a length in seconds; pitch, bus and listener settings stay at
    // their defaults unless a test changes them.
    eng::AudioSource& Source(float length, bool loop = false) {
        auto& s = world_.engine().activeScene().CreateGameObject("src").AddComponent<eng::AudioSource>();
        s.clip = std::make_shared<eng::AudioClip>("Clip", length);
        s.loop = loop;
        return s;
    }
    // Frame-clock seconds until the source stops (capped).
    double PlaysFor(eng::AudioSource& s, double cap = 10) {
        // Measured on the unscaled clock, so the result means the same at time scale 0 or 0.25.
        // The cap ends the wait for a source that never stops, which then reads as about 10
        // seconds.
        double start = world_.engine().time().unscaledTime;
        world_.RunUntil([&] { return !s.isPlaying(); }, cap);
        return world_.engine().time().unscaledTime - start;
    }
    TestWorld world_;
};

TEST_F(AudioFixture, NullBackEndPlaysAClipForItsLengthInRealTime) {
    struct Case {
        const char* what;
        float length, pitch, timeScale;
        double expected;
    };
    // The expected time is length divided by pitch, and the time scale does not enter into it: 1.0
    // / 2 gives 0.5, and 0.5 at quarter speed stays 0.5 instead of growing to 2.
    const Case cases[] = {
        {"plain", 1.0f, 1, 1, 1.0},
        {"double pitch halves it", 1.0f, 2, 1, 0.5},
        {"game time stopped: sound plays on", 0.5f, 1, 0, 0.5},
        {"slow motion does not stretch it", 0.5f, 1, 0.25f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_.engine().time().timeScale = c.timeScale;
        auto& s = Source(c.length);
        s.pitch = c.pitch;
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        // The stop is only seen at a frame boundary, hence a tolerance of two frames.
        EXPECT_NEAR(PlaysFor(s), c.expected, 2 * TestWorld::kFrame);
    }
    // The last case left the scale at 0.25.
    world_.engine().time().timeScale = 1;
    auto& looped = Source(0.2f, true);
    looped.Play();
    // One second is five lengths of this 0.2 s clip, so a source that did not loop would have
    // stopped long before.
    world_.RunSeconds(1);
    EXPECT_TRUE(looped.isPlaying());
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());

    auto& empty = world_.engine().activeScene().CreateGameObject("e").AddComponent<eng::AudioSource>();
    empty.Play();
    EXPECT_FALSE(empty.isPlaying()) << "no clip, nothing plays";
}

TEST_F(AudioFixture, ListenerPauseHoldsSourcesExceptThoseThatIgnoreIt) {
    auto& music = Source(1.0f);
    auto& menuClick = Source(1.0f);
    menuClick.ignoreListenerPause = true;
    music.Play();
    menuClick.Play();
    eng::AudioListener::setPause(true);
    // Two seconds outlast both 1 s clips: the click runs out under the pause, while the music has
    // to be held to be still playing.
    world_.RunSeconds(2);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(menuClick.isPlaying());
    eng::AudioListener::setPause(false);
    // A full second is still to come, which shows that the pause froze the source's clock and did
    // not just mute it.
    EXPECT_NEAR(PlaysFor(music), 1.0, 2 * TestWorld::kFrame);
}

// Turns each call into a line of text, so that one comparison checks the order, the clip and the
// volume. The volume is written as a whole percentage: 0.5 becomes "50".
struct RecordingBackend : eng::AudioBackend {
    std::vector<std::string> calls;
    void Play(eng::AudioSource& s) override { calls.push_back("play " + s.clip->name); }
    void Stop(eng::AudioSource& s) override { calls.push_back("stop " + s.clip->name); }
    void PlayOneShot(eng::AudioSource&, const eng::AudioClipRef& c, float v) override {
        calls.push_back("oneshot " + c->name + " " + std::to_string(int(v * 100)));
    }
};

TEST_F(AudioFixture, BackEndHearsPlayStopAndOneShotsWithTheirOwnClip) {
    RecordingBackend backend;
    eng::AudioSource::setBackend(&backend);
    auto& s = Source(1.0f);
    s.Play();
    s.PlayOneShot(std::make_shared<eng::AudioClip>("Coin", 0.4f), 0.5f);
    s.Stop();
    s.Stop();  // already stopped: not passed on
    // The back end is set for all sources through a static call and this one is a local, so it is
    // taken out before it goes out of scope.
    eng::AudioSource::setBackend(nullptr);
    // The one-shot carries its own clip, Coin, and leaves the source's clip alone: the stop that
    // follows still names Clip.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"play Clip", "oneshot Coin 50", "stop Clip"}));
}

TEST_F(AudioFixture, SdlBackEndKeepsOneVoicePerSourceAndDropsStoppedOrDestroyedOnes) {
    // Has to come before Create, since SDL reads the variable when it starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a real mixer thread, no sound card needed
    std::string why;
    auto sound = eng::SdlAudio::Create(world_.engine(), why);
    ASSERT_TRUE(sound) << why;
    // The pointer is moved into the engine here, so the test goes on through the returned
    // reference.
    eng::SdlAudio& sdl = world_.engine().AddSystem<eng::SdlAudio>(std::move(sound));
    eng::AudioSource::setBackend(&sdl);
    auto& engineLoop = Source(2.0f, true);
    auto& horn = Source(2.0f);
    engineLoop.Play();
    engineLoop.Play();  // a restart replaces the source's voice
    horn.Play();
    horn.PlayOneShot(std::make_shared<eng::AudioClip>("Coin", 5.0f));  // laid over it
    world_.RunFrames(1);
    // One voice for the loop in spite of its two Play calls, one for the horn's clip and one for
    // the coin laid over it.
    EXPECT_EQ(sdl.voiceCount(), 3);
    engineLoop.Stop();
    world_.RunFrames(1);
    // The horn's 2 s clip and the 5 s coin are far from their ends after these few frames, so the
    // count can only drop through the Stop.
    EXPECT_EQ(sdl.voiceCount(), 2);
    eng::Destroy(horn.gameObject());
    // The object goes at the end of the first frame; the second gives the back end a whole frame
    // in which the source no longer exists.
    world_.RunFrames(2);
    EXPECT_EQ(sdl.voiceCount(), 0) << "a destroyed source takes its sounds with it";
    eng::AudioSource::setBackend(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

// Music and effects each answer to their own level, under the master volume: the mix of one
// music and one effects source, rendered, at each combination of levels.
TEST_F(AudioFixture, MusicAndEffectsLevelsScaleOnlyTheirOwnSourcesUnderTheMaster) {
    auto& mixer = world_.engine().AddSystem(std::make_unique<eng::AudioMixer>(world_.engine()));
    eng::AudioSource::setBackend(&mixer);
    // Looped 30 s clips keep both sources sounding through all six measurements, which take 0.3 s
    // each.
    auto& music = Source(30, true);
    music.bus = eng::AudioBus::Music;
    // Left on its default bus, which the checks below expect to follow the Effects level.
    auto& effect = Source(30, true);
    auto tone = std::make_shared<eng::AudioClip>("Clip", 30.0f);
    tone->pitchHz = 660;  // a different tone, so the two never cancel
    effect.clip = tone;
    mixer.StartRecording();
    music.Play();
    effect.Play();
    // RMS of the last 0.2 s of the recording after the levels are set and settled.
    auto loudness = [&](float master, float musicLevel, float effectsLevel) {
        eng::AudioListener::setVolume(master);
        eng::AudioListener::setBusVolume(eng::AudioBus::Music, musicLevel);
        eng::AudioListener::setBusVolume(eng::AudioBus::Effects, effectsLevel);
        // Only the last 0.2 s are measured, so the first 0.1 s is there for the new levels to
        // settle.
        world_.RunSeconds(0.3);
        const std::vector<float>& mix = mixer.recorded();
        // The mix holds two interleaved channels, hence the factor 2. The minimum keeps the start
        // index from going below zero when the recording is still shorter than the window, and an
        // empty one gives 0.
        const std::size_t n = std::min(mix.size(), std::size_t(0.2 * eng::AudioMixer::kSampleRate * 2));
        double sum = 0;
        for (std::size_t i = mix.size() - n; i < mix.size(); ++i) sum += double(mix[i]) * mix[i];
        return n ? std::sqrt(sum / double(n)) : 0.0;
    };
    const double both = loudness(1, 1, 1);
    const double musicOnly = loudness(1, 1, 0);
    const double effectsOnly = loudness(1, 0, 1);
    // Two silent sources would let the half-level check below pass by comparing 0 with 0, so each
    // must be heard by itself first.
    ASSERT_GT(musicOnly, 0.005);
    ASSERT_GT(effectsOnly, 0.005);
    // Unrelated tones add in power: two of equal strength give about 1.41 times the RMS of one,
    // well clear of the 1.05 asked for.
    EXPECT_GT(both, std::max(musicOnly, effectsOnly) * 1.05) << "both sources sound at full levels";
    EXPECT_NEAR(loudness(1, 0.5f, 0), musicOnly * 0.5, musicOnly * 0.08) << "half the music level";
    EXPECT_EQ(loudness(1, 0, 0), 0) << "both levels down is silence";
    EXPECT_EQ(loudness(0, 1, 1), 0) << "the master mutes both";
    // The master is still 0 from the last measurement, yet the music level reads 1: the two are
    // stored apart and not multiplied together.
    EXPECT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Music), 1);
    eng::AudioListener::setBusVolume(eng::AudioBus::Music, 3);
    EXPECT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Music), 1) << "levels are clamped to 0..1";
    // Levels are static and outlive this test's world, and the last measurement left the master at
    // 0, which would silence later tests.
    eng::AudioListener::setVolume(1);
    eng::AudioSource::setBackend(nullptr);
}

TEST(SynthTest, VoicesSoundForTheClipLengthAndLoopsKeepGoing) {
    eng::audio::Recipe recipe = eng::audio::Recipe::FromJson(
        {{"layers", {{{"wave", "square"}}}}, {"notes", {0, 12}}, {"step", 0.1}, {"volume", 0.5}});
    constexpr int kRate = 8000;
    float gains[2] = {1, 0.5f};
    eng::audio::SynthVoice voice(recipe, 440, 0.5f, false);
    std::vector<float> out(2 * kRate, 0.0f);
    // Renders one second, twice the clip's 0.5 s, so the voice has to end by itself inside the
    // buffer.
    voice.Mix(out.data(), kRate, 2, gains, 1, kRate);
    EXPECT_TRUE(voice.finished());
    // Index of the last frame whose left sample is above the threshold; with 0.5 s at 8000 frames
    // per second it should be 4000, give or take 160.
    int lastLoud = 0;
    for (int i = 0; i < kRate; ++i)
        if (std::abs(out[std::size_t(i) * 2]) > 1e-4f) lastLoud = i;
    EXPECT_NEAR(lastLoud, kRate / 2, kRate / 50) << "sound stops with the clip";
    // Samples 200 and 201 are the left and right of frame 100, with gains 1 and 0.5.
    EXPECT_NEAR(out[200], out[201] * 2, 1e-6f) << "right channel at half gain";

    eng::audio::SynthVoice fast(recipe, 440, 0.5f, false);
    std::fill(out.begin(), out.end(), 0.0f);
    // At pitch 2 the 0.5 s clip needs 0.25 s, which is 2000 frames; the ten extra carry the voice
    // past its end.
    fast.Mix(out.data(), kRate / 4 + 10, 2, gains, 2, kRate);
    EXPECT_TRUE(fast.finished())
        << "double pitch plays the clip in half the time, as the source's clock does";

    eng::audio::SynthVoice loop(recipe, 440, 0.5f, true);
    loop.Mix(out.data(), kRate, 2, gains, 1, kRate);
    EXPECT_FALSE(loop.finished());
}

TEST(SynthTest, EveryShippedClipVoiceHasARecipe) {
    eng::ResourceStore store(TOWLINE_CONTENT_DIR);
    eng::audio::RecipeBook book;
    book.Load(store.ReadDocument("audio/voices.json"));
    nlohmann::json props = store.ReadDocument("KDX_Properties.json");
    std::vector<std::string> voices;
    // Collects voices from two shapes of entry: an object that has a "voice" itself, and an array
    // whose objects have one. Anything nested deeper is not visited.
    for (const auto& [key, value] : props.items()) {
        if (value.is_object() && value.contains("voice")) voices.push_back(value["voice"]);
        if (value.is_array())
            for (const auto& c : value)
                if (c.is_object() && c.contains("voice")) voices.push_back(c["voice"]);
    }
    // Checked before the fixed names are added, as those would hide a scan that found nothing.
    ASSERT_FALSE(voices.empty());
    for (const char* v : {"engine", "chime", "whoosh", "alarm", "clunk", "squelch", "wolf", "owl", "music"})
        voices.push_back(v);
    // A missing recipe is told by address: the reference returned for an unknown name is taken as
    // the fallback, and a voice that yields the same object has no recipe of its own.
    const eng::audio::Recipe& plain = book.Find("no such voice");
    for (const auto& v : voices) EXPECT_NE(&book.Find(v), &plain) << "no recipe for voice '" << v << "'";
}

TEST(SynthTest, DistanceFadesBetweenMinimumAndMaximum) {
    struct Case {
        float distance, minD, maxD, blend, expected;
    };
    // Between the two distances the gain follows 1/distance, rescaled to run from 1 to 0: at 5.5
    // in 1..11 it is (0.1818 - 0.0909) / (1 - 0.0909) = 0.1. A minimum of 0 cannot be inverted,
    // and 5 in 0..10 is expected to give 0.5. The blend mixes between full volume and that gain,
    // so at distance 50 a blend of 0.5 gives 0.5. An empty 0..0 range is silent at distance 3.
    const Case cases[] = {
        {0.5f, 1, 11, 1, 1},
        {1, 1, 11, 1, 1},
        {11, 1, 11, 1, 0},
        {50, 1, 11, 1, 0},
        {5.5f, 1, 11, 1, (1 / 5.5f - 1 / 11.0f) / (1 - 1 / 11.0f)},
        {5, 0, 10, 1, 0.5f},
        {50, 1, 11, 0, 1},
        {50, 1, 11, 0.5f, 0.5f},
        {3, 0, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(eng::SdlAudio::Attenuation(c.distance, c.minD, c.maxD, c.blend), c.expected, 1e-5f)
            << c.distance << " in " << c.minD << ".." << c.maxD << " blend " << c.blend;
}

}  // namespace
