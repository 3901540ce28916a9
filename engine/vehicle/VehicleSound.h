#pragma once
// Sounds on a vehicle: a source on a child object named after it, and one-shot clips that remove
// their object when they have played.
#include <string>

#include "engine/audio/AudioSource.h"

namespace eng {

class GameObject;

class VehicleSound {
public:
    // A new source on a child of `owner` at its origin. With `destroyAfterFinished` the child goes
    // when the clip has played once.
    static AudioSource& NewAudioSource(GameObject& owner, const std::string& name, float minDistance,
                                       float maxDistance, float volume, const AudioClipRef& clip, bool loop,
                                       bool playNow, bool destroyAfterFinished);
    // Plays `clip` once from `owner` on a temporary source named after the clip. Does nothing
    // without a clip.
    static AudioSource* PlayOneShot(GameObject& owner, const AudioClipRef& clip, float volume);
};

}  // namespace eng
