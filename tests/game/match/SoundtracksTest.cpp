// The soundtrack plays its list in order forever, on through the pause menu, one per scene; the
// menu, the offroad and the highway scenes carry theirs; the shipped pieces are real music when
// rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/scenes/HighwayScenes.h"
#include "content/scenes/Soundtrack.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/match/KDX_Soundtracks.h"
#include "game/shell/KDX_Properties.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

eng::AudioClipRef Clip(const std::string& name, float seconds) {
    return std::make_shared<eng::AudioClip>(name, seconds);
}

class SoundtracksTest : public ::testing::Test {
protected:
    TestWorld world;

    // A scene with one arena soundtrack of three short clips (the arena keeps its scene list).
    KDX_Soundtracks& OpenScene(int soundtracks = 1) {
        world.engine().AddSceneToBuild("music", [soundtracks](eng::Scene& scene) {
            for (int i = 0; i < soundtracks; ++i) {
                KDX_Soundtracks& m = content::AddSoundtrack(scene, KDX_Soundtracks::Type::Arena);
                m.clips = {Clip("A", 0.5f), Clip("B", 0.5f), Clip("C", 0.5f)};
            }
        });
        world.LoadScene("music");
        world.RunFrames(1);
        KDX_Soundtracks* m = KDX_Soundtracks::Instance();
        if (!m) throw std::runtime_error("no soundtrack");
        return *m;
    }
    std::string Playing(KDX_Soundtracks& m) {
        eng::AudioSource* s = m.source.get();
        return s && s->isPlaying() && s->clip ? s->clip->name : "<silent>";
    }
};

TEST_F(SoundtracksTest, PlaysTheListInOrderForeverAndOnThroughThePauseMenu) {
    KDX_Soundtracks& m = OpenScene();
    std::vector<std::string> heard{Playing(m)};
    // The pause menu stops game time and pauses the listener; the music goes on regardless.
    world.engine().time().timeScale = 0;
    eng::AudioListener::setPause(true);
    for (int i = 0; i < 4; ++i) {
        const std::string before = heard.back();
        ASSERT_TRUE(world.RunUntil([&] { return Playing(m) != before; }, 2)) << "stuck on " << before;
        heard.push_back(Playing(m));
    }
    eng::AudioListener::setPause(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
}

TEST_F(SoundtracksTest, ASecondSoundtrackInTheSceneRemovesItself) {
    OpenScene(2);
    int count = 0;
    for (auto* m : world.engine().FindObjectsOfType<KDX_Soundtracks>()) count += m != nullptr;
    EXPECT_EQ(count, 1);
}

TEST_F(SoundtracksTest, MenuOffroadAndHighwayScenesPlayTheirListsFromTheSharedProperties) {
    const KDX_Properties* props = KDX_Properties::Instance();
    ASSERT_NE(props, nullptr);
    struct Case {
        const char* scene;
        const std::vector<eng::AudioClipRef>* list;
    };
    for (const Case& c :
         {Case{"MainMenu", &props->mainMenuClips}, Case{"gameplay", &props->gameplayClipsFreeRoam},
          Case{content::kHighwayDayScene, &props->gameplayClipsHighway},
          Case{content::kHighwayNightScene, &props->gameplayClipsHighway}}) {
        SCOPED_TRACE(c.scene);
        world.LoadScene(c.scene);
        world.RunFrames(2);
        KDX_Soundtracks* m = KDX_Soundtracks::Instance();
        ASSERT_NE(m, nullptr);
        ASSERT_GE(c.list->size(), 2u) << "several pieces per list";
        EXPECT_EQ(Playing(*m), c.list->front()->name);
    }
}

// The highway's music reaches the speakers: the game's own mix of the first seconds of a match,
// rendered headless, against the same match (same seed) with the soundtrack taken out. What
// differs is the music, and it is audible.
std::vector<float> HighwayMix(bool withMusic) {
    TestWorld world;
    auto& mixer = world.engine().AddSystem(std::make_unique<eng::AudioMixer>(world.engine()));
    eng::AudioSource::setBackend(&mixer);
    world.LoadScene(content::kHighwayDayScene);
    KDX_Soundtracks* music = KDX_Soundtracks::Instance();
    if (!music) ADD_FAILURE() << "no soundtrack in the highway scene";
    if (music && !withMusic) eng::Destroy(music->gameObject());
    mixer.StartRecording();
    world.RunSeconds(2);
    std::vector<float> mix = mixer.recorded();
    eng::AudioSource::setBackend(nullptr);
    return mix;
}

TEST(SoundtrackMixTest, TheHighwayMusicIsHeardInTheMatchMix) {
    auto rmsOfDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
        EXPECT_EQ(a.size(), b.size());
        double sum = 0;
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) sum += double(a[i] - b[i]) * (a[i] - b[i]);
        return n ? std::sqrt(sum / double(n)) : 0.0;
    };
    const std::vector<float> without = HighwayMix(false);
    ASSERT_FALSE(without.empty());
    EXPECT_LT(rmsOfDifference(without, HighwayMix(false)), 1e-4) << "the match sounds the same every run";
    // The music plays at 0.55 under the effects: about 0.014 of full scale.
    EXPECT_GT(rmsOfDifference(HighwayMix(true), without), 0.008) << "the music is audible";
}

// The pieces rendered through the synthesiser: audible, never clipping, and each list's pieces
// really different tunes rather than one recipe under several names.
TEST(SoundtrackMixTest, EveryShippedPieceRendersAsDistinctAudibleMusic) {
    eng::ResourceStore store(TOWLINE_CONTENT_DIR);
    eng::audio::RecipeBook book;
    book.Load(store.ReadDocument("audio/voices.json"));
    auto props = KDX_Properties::FromJson(store.ReadDocument("KDX_Properties.json"));
    ASSERT_NE(props, nullptr);
    std::vector<eng::AudioClipRef> arena = content::ArenaSoundtrackClips();
    constexpr int kRate = 22050;
    constexpr int kSeconds = 8;
    const float gains[1] = {1};
    const std::vector<const std::vector<eng::AudioClipRef>*> lists{
        &props->mainMenuClips, &props->gameplayClipsFreeRoam, &props->gameplayClipsHighway, &arena};
    for (const auto* list : lists) {
        std::set<const eng::audio::Recipe*> recipes;
        for (const eng::AudioClipRef& clip : *list) {
            SCOPED_TRACE(clip->name);
            const eng::audio::Recipe& recipe = book.Find(clip->voice);
            EXPECT_NE(&recipe, &book.Find("no such voice")) << "no recipe for " << clip->voice;
            recipes.insert(&recipe);
            EXPECT_GE(recipe.notes.size(), 16u) << "a tune, not a tone";
            eng::audio::SynthVoice voice(recipe, clip->pitchHz, clip->length, false);
            std::vector<float> out(std::size_t(kRate) * kSeconds, 0.0f);
            voice.Mix(out.data(), int(out.size()), 1, gains, 1, kRate);
            double sum = 0;
            float peak = 0;
            for (float s : out) {
                sum += double(s) * s;
                peak = std::max(peak, std::abs(s));
            }
            const double rms = std::sqrt(sum / double(out.size()));
            EXPECT_GT(rms, 0.02) << "audible";
            EXPECT_LT(peak, 0.9f) << "headroom under the effects";
            EXPECT_GT(clip->length, 30) << "a piece, not a jingle";
        }
        EXPECT_GE(recipes.size(), 3u) << "three different pieces per list";
    }
}

}  // namespace
