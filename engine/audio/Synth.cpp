/*
 * Turns JSON recipes into sound. RecipeBook parses each named voice once, and a SynthVoice then
 * reads its recipe for every sample: Mix asks Sample for one mono value, adds it to the output
 * channels and advances the clip time. Oscillator phases, filter state and noise state carry over
 * between calls, so a clip can be rendered in buffers of any size without seams.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng::audio {

namespace {
constexpr double kTwoPi = 6.283185307179586;

Wave WaveOf(const std::string& s) {
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "triangle") return Wave::Triangle;
    if (s == "noise") return Wave::Noise;
    return Wave::Sine;
}

// Changes a and b only when the key holds an array of exactly two, so otherwise the recipe's
// defaults stand.
void Pair(const nlohmann::json& j, const char* key, float& a, float& b) {
    if (auto it = j.find(key); it != j.end() && it->is_array() && it->size() == 2) {
        a = (*it)[0].get<float>();
        b = (*it)[1].get<float>();
    }
}
}  // namespace

Recipe Recipe::FromJson(const nlohmann::json& j) {
    Recipe r;
    if (auto it = j.find("layers"); it != j.end() && it->is_array()) {
        // The default sine layer goes only when the recipe lists its own layers.
        r.layers.clear();
        for (const auto& l : *it)
            r.layers.push_back({WaveOf(l.value("wave", std::string("sine"))), l.value("ratio", 1.0f),
                                l.value("gain", 1.0f)});
    }
    r.attack = j.value("attack", r.attack);
    r.release = j.value("release", r.release);
    r.decay = j.value("decay", r.decay);
    Pair(j, "sweep", r.sweepFrom, r.sweepTo);
    r.sweepCurve = j.value("sweepCurve", r.sweepCurve);
    Pair(j, "vibrato", r.vibratoRate, r.vibratoDepth);
    Pair(j, "tremolo", r.tremoloRate, r.tremoloDepth);
    // Above zero, because a factor of 0 would hold the filter at its starting value and silence
    // the voice.
    r.lowpass = std::clamp(j.value("lowpass", r.lowpass), 0.001f, 1.0f);
    if (auto it = j.find("notes"); it != j.end() && it->is_array())
        for (const auto& n : *it) r.notes.push_back(n.get<float>());
    // Sample divides by step, so it must stay above zero.
    r.step = std::max(0.01f, j.value("step", r.step));
    r.gate = std::clamp(j.value("gate", r.gate), 0.01f, 1.0f);
    r.volume = j.value("volume", r.volume);
    return r;
}

void RecipeBook::Load(const nlohmann::json& document) {
    if (auto it = document.find("voices"); it != document.end() && it->is_object())
        for (const auto& [name, recipe] : it->items()) recipes_[name] = Recipe::FromJson(recipe);
}

const Recipe& RecipeBook::Find(const std::string& voice) const {
    auto it = recipes_.find(voice);
    return it == recipes_.end() ? plain_ : it->second;
}

// The recipe is kept by pointer and must outlive the voice, with its layer count unchanged, since
// phases_ is sized here once. The minimum length keeps the division by length_ in Sample valid.
SynthVoice::SynthVoice(const Recipe& recipe, float baseHz, float length, bool loop, std::uint32_t seed)
    : recipe_(&recipe), baseHz_(baseHz), length_(std::max(length, 0.001f)), loop_(loop), noise_(seed | 1u) {
    phases_.assign(recipe.layers.size(), 0.0);
}

float SynthVoice::Sample(float pitch, int sampleRate) {
    const Recipe& r = *recipe_;
    double t = time_;
    float u = float(t / length_);
    // With a sweep from 1 to 2 and a curve of 2, the ratio halfway through the clip is 1 + 0.5^2 =
    // 1.25.
    float sweep = r.sweepFrom + (r.sweepTo - r.sweepFrom) * std::pow(std::clamp(u, 0.0f, 1.0f), r.sweepCurve);
    float semis = 0;
    float noteTime = float(t);
    if (!r.notes.empty()) {
        // With a step of 0.25 s, t = 0.6 falls in step 2, the third note, 0.1 s after it began.
        // The modulo repeats the pattern.
        auto step = std::size_t(t / r.step);
        semis = r.notes[step % r.notes.size()];
        noteTime = float(t - double(step) * r.step);
    }
    if (r.vibratoRate > 0) semis += r.vibratoDepth * float(std::sin(kTwoPi * r.vibratoRate * t));
    // Twelve semitones double the frequency.
    double hz = double(baseHz_) * pitch * sweep * std::exp2(semis / 12.0);

    float s = 0;
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const Layer& l = r.layers[i];
        double& ph = phases_[i];
        float v;
        switch (l.wave) {
            case Wave::Sine:
                v = float(std::sin(kTwoPi * ph));
                break;
            case Wave::Square:
                v = ph < 0.5 ? 1.0f : -1.0f;
                break;
            case Wave::Saw:
                v = float(2 * ph - 1);
                break;
            case Wave::Triangle:
                v = float(4 * std::abs(ph - 0.5) - 1);
                break;
            case Wave::Noise:
            default:
                // The unsigned wraparound is part of the generator. The top 24 bits, which a float
                // holds exactly, are scaled to -1 up to just under 1.
                noise_ = noise_ * 1664525u + 1013904223u;
                v = float(noise_ >> 8) / float(1u << 24) * 2 - 1;
                break;
        }
        // Phase is accumulated in cycles rather than computed from time, so a changing pitch bends
        // the wave without a jump. Taking off the floor keeps it in 0..1, as the wave shapes above
        // expect.
        ph += hz * l.ratio / sampleRate;
        ph -= std::floor(ph);
        s += v * l.gain;
    }
    filtered_ += (s - filtered_) * r.lowpass;
    s = filtered_;

    float env = 1;
    if (!r.notes.empty() && noteTime > r.step * r.gate) env = 0;
    // Without notes, noteTime is the clip time, so the decay spans the whole clip.
    if (r.decay > 0) env *= std::exp(-noteTime / r.decay);
    if (!loop_) {
        if (r.attack > 0) env *= std::min(1.0f, float(t) / r.attack);
        if (r.release > 0) env *= std::clamp((length_ - float(t)) / r.release, 0.0f, 1.0f);
    }
    // The gain swings between 1 and 1 - tremoloDepth.
    if (r.tremoloRate > 0)
        env *= 1 - r.tremoloDepth * 0.5f * (1 + float(std::sin(kTwoPi * r.tremoloRate * t)));
    return s * env * r.volume;
}

void SynthVoice::Mix(float* out, int frames, int channels, const float* channelGains, float pitch,
                     int sampleRate) {
    pitch = std::max(pitch, 0.01f);
    // Adds to what the buffer already holds, so voices can be summed; once the voice finishes, the
    // rest of the buffer is left as it was.
    for (int i = 0; i < frames && !finished_; ++i) {
        float s = Sample(pitch, sampleRate);
        for (int c = 0; c < channels; ++c) out[i * channels + c] += s * channelGains[c];
        time_ += double(pitch) / sampleRate;
        if (time_ >= length_) {
            if (loop_)
                time_ -= length_;
            else
                finished_ = true;
        }
    }
}

}  // namespace eng::audio
