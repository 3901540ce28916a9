// The sounds of the interface in play and the player's volume levels: a click on the pause menu is
// heard over the paused game, the Options sliders store the music and effects levels and put them
// on the mix, and every scene start applies the stored ones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/match/KDX_Soundtracks.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/VolumeLevel.h"
#include "tests/support/TestWorld.h"

namespace {

float TailRms(const std::vector<float>& mix, double seconds) {
    const std::size_t n = std::min(mix.size(), std::size_t(seconds * eng::AudioMixer::kSampleRate * 2));
    double sum = 0;
    for (std::size_t i = mix.size() - n; i < mix.size(); ++i) sum += double(mix[i]) * mix[i];
    return n ? float(std::sqrt(sum / double(n))) : 0;
}

struct PlaySoundsTest : ::testing::Test {
    testing_support::TestWorld world;
    eng::AudioMixer* mixer = nullptr;

    PlaySoundsTest() {
        mixer = &world.engine().AddSystem(std::make_unique<eng::AudioMixer>(world.engine()));
        eng::AudioSource::setBackend(mixer);
    }
    ~PlaySoundsTest() override { eng::AudioSource::setBackend(nullptr); }
    eng::Slider& SliderNamed(const std::string& name) {
        return eng::Deref(eng::Deref(world.engine().FindByName(name)).GetComponent<eng::Slider>());
    }
};

TEST_F(PlaySoundsTest, APauseMenuClickIsHeardOverThePausedGame) {
    eng::Prefs::setInt(keys::kModeSelection, 0);
    world.LoadScene("gameplay");
    // The music plays on through a pause by design; this listens to the interface alone.
    if (KDX_Soundtracks* music = KDX_Soundtracks::Instance()) eng::Destroy(music->gameObject());
    world.RunSeconds(1);
    mixer->StartRecording();
    world.Click("OptionsMenu");  // the HUD's pause button
    ASSERT_TRUE(eng::AudioListener::pause());
    world.RunSeconds(0.1);
    EXPECT_GT(TailRms(mixer->recorded(), 0.08), 0.01f) << "the click of the pause button";
    world.RunSeconds(1);
    EXPECT_LT(TailRms(mixer->recorded(), 0.3), 0.002f) << "and then the paused game is quiet";
    world.Click("RestartScene");  // a pause-menu button
    world.RunSeconds(0.05);
    EXPECT_GT(TailRms(mixer->recorded(), 0.04), 0.01f) << "the click of a pause-menu button";
}

TEST_F(PlaySoundsTest, OptionsSlidersStoreTheLevelsAndEverySceneStartAppliesThem) {
    eng::Prefs::setFloat(keys::kMusicVolume, 0.25f);
    eng::Prefs::setFloat(keys::kEffectsVolume, 7);  // out of range: clamped
    world.LoadScene("MainMenu");
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Music), 0.25f);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Effects), 1);
    EXPECT_FLOAT_EQ(SliderNamed("MusicVolume").value(), 0.25f) << "the slider shows the stored level";

    SliderNamed("EffectsVolume").setValue(0.4f);
    EXPECT_FLOAT_EQ(eng::Prefs::getFloat(keys::kEffectsVolume), 0.4f);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Effects), 0.4f);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Music), 0.25f) << "the other level stays";

    // A fresh start (the engine's levels back at full) takes the stored ones again in play.
    eng::AudioListener::setBusVolume(eng::AudioBus::Music, 1);
    eng::AudioListener::setBusVolume(eng::AudioBus::Effects, 1);
    eng::Prefs::setInt(keys::kModeSelection, 0);
    world.LoadScene("gameplay");
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Music), 0.25f);
    EXPECT_FLOAT_EQ(eng::AudioListener::busVolume(eng::AudioBus::Effects), 0.4f);
    KDX_Soundtracks& music = eng::Deref(KDX_Soundtracks::Instance());
    EXPECT_EQ(eng::Deref(music.source.get()).bus, eng::AudioBus::Music) << "the soundtrack is music";
}

}  // namespace
