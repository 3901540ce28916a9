#pragma once
// A sound the game can play. The game's sounds are synthesised, so a clip is a length and the
// voice a synthesising back end renders it with, not samples.
#include <memory>
#include <string>

#include "engine/core/Resources.h"

namespace eng {

class AudioClip : public Asset {
public:
    float length = 0;  // seconds
    // How a synthesising back end voices the clip (tone, noise, engine, chime...).
    std::string voice = "tone";
    float pitchHz = 440;

    AudioClip() = default;
    AudioClip(std::string clipName, float lengthSeconds) : length(lengthSeconds) {
        name = std::move(clipName);
    }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
