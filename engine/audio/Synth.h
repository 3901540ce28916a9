#pragma once
// The game's sounds are synthesised, not sampled: each clip names a voice ("engine", "chime",
// "whoosh", ...) and a voice is a small recipe of oscillators, an envelope, pitch glides and a
// note pattern, read from content/data/audio/voices.json. One SynthVoice renders one playing clip.
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng::audio {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Layer {
    Wave wave = Wave::Sine;
    float ratio = 1;  // of the voice's frequency
    float gain = 1;
};

struct Recipe {
    std::vector<Layer> layers{Layer{}};
    float attack = 0.005f;     // s, fade in at the clip's start
    float release = 0.01f;     // s, fade out before the clip's end (not for loops)
    float decay = 0;           // s, exponential fall of each note; 0 holds
    float sweepFrom = 1;       // pitch ratio at the clip's start...
    float sweepTo = 1;         // ...and at its end
    float sweepCurve = 1;      // >1 glides late, <1 early
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones
    float tremoloRate = 0;     // Hz
    float tremoloDepth = 0;    // 0..1
    float lowpass = 1;         // 0..1: one-pole smoothing of the sum (1 = none)
    std::vector<float> notes;  // semitones over the clip's pitch, one per step, repeating
    float step = 0.25f;        // s per note
    float gate = 1;            // share of a step that sounds
    float volume = 0.5f;

    static Recipe FromJson(const nlohmann::json& j);
};

class RecipeBook {
private:
    std::map<std::string, Recipe, std::less<>> recipes_;
    Recipe plain_;

public:
    void Load(const nlohmann::json& document);
    // The recipe of a voice name; a plain sine for unknown ones.
    const Recipe& Find(const std::string& voice) const;
    std::size_t size() const { return recipes_.size(); }
};

class SynthVoice {
private:
    const Recipe* recipe_;
    float baseHz_, length_;
    bool loop_;
    double time_ = 0;
    bool finished_ = false;
    std::vector<double> phases_;
    float filtered_ = 0;
    std::uint32_t noise_;

public:
    SynthVoice(const Recipe& recipe, float baseHz, float length, bool loop, std::uint32_t seed = 1);
    // Adds `frames` mono samples times `gain` into out[i * stride + channel] for each of the
    // `channels` with the given per-channel gains. Pitch scales both frequency and clip time.
    void Mix(float* out, int frames, int channels, const float* channelGains, float pitch, int sampleRate);
    bool finished() const { return finished_; }
    double time() const { return time_; }
    void Restart() {
        time_ = 0;
        finished_ = false;
    }

private:
    float Sample(float pitch, int sampleRate);
};

}  // namespace eng::audio
