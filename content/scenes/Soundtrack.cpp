/*
 * Creates a scene's sound objects and fills in the clips they play. Each clip is described by a
 * name, a length, a voice and a pitch, and no audio file is named here. The music player shares
 * its object with a flat, non-positional source, while the night calls go on a separate object
 * that gets no source here.
 */
#include "content/scenes/Soundtrack.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace content {

namespace {
// Music sits under the effects so that the engine and the clicks stay clear of it.
constexpr float kMusicVolume = 0.55f;

struct ArenaClip {
    const char* name;
    float length;  // s: whole four-bar rounds of the voice
    const char* voice;
    float pitch;  // Hz
};
constexpr ArenaClip kArenaClips[] = {
    {"ArenaTheme", 46.1f, "music_arena_a", 147},
    {"ScrapYard", 42.2f, "music_arena_b", 165},
    {"LastOneStanding", 49.9f, "music_arena_c", 139},
};
// The calls in their synthesised voices (content/data/audio/voices.json).
constexpr float kWolfLength = 3.2f, kWolfPitch = 392;  // s, Hz
constexpr float kOwlLength = 1.3f, kOwlPitch = 330;

// Builds a new clip on each call, so two scenes never share one through this helper.
eng::AudioClipRef Call(const char* name, float length, const char* voice, float pitch) {
    auto clip = std::make_shared<eng::AudioClip>(name, length);
    clip->voice = voice;
    clip->pitchHz = pitch;
    return clip;
}
}  // namespace

// The result follows the order of kArenaClips, so reordering that table reorders the music. Each
// call makes new clips.
std::vector<eng::AudioClipRef> ArenaSoundtrackClips() {
    std::vector<eng::AudioClipRef> clips;
    for (const ArenaClip& c : kArenaClips) {
        auto clip = std::make_shared<eng::AudioClip>(c.name, c.length);
        clip->voice = c.voice;
        clip->pitchHz = c.pitch;
        clips.push_back(std::move(clip));
    }
    return clips;
}

KDX_Soundtracks& AddSoundtrack(eng::Scene& scene, KDX_Soundtracks::Type type) {
    eng::GameObject& go = scene.CreateGameObject("Soundtracks");
    auto& source = go.AddComponent<eng::AudioSource>();
    source.volume = kMusicVolume;
    source.spatialBlend = 0;
    auto& music = go.AddComponent<KDX_Soundtracks>();
    music.type = type;
    // For the other types the list is left as the component made it.
    if (type == KDX_Soundtracks::Type::Arena) music.clips = ArenaSoundtrackClips();
    return music;
}

KDX_SFXAmbient& AddNightAmbience(eng::Scene& scene) {
    auto& ambience = scene.CreateGameObject("KDX_SFXAmbient").AddComponent<KDX_SFXAmbient>();
    ambience.wolfSound = Call("WolfHowl", kWolfLength, "wolf", kWolfPitch);
    ambience.owlSound = Call("OwlHoot", kOwlLength, "owl", kOwlPitch);
    return ambience;
}

}  // namespace content
