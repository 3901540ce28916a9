#pragma once
// The ears of the scene: the master volume, a volume per bus (music, effects), and the pause that
// stops every source but those that ignore it. The settings belong to the running engine, so a
// test starts from full volume.
#include "engine/core/Component.h"

namespace eng {

// Which of the player's volume levels a source answers to.
enum class AudioBus { Effects, Music };

class AudioListener : public Component {
public:
    // The master volume, 0 = muted.
    static float volume();
    static void setVolume(float v);
    // A bus's volume, 0 = muted; multiplied with the master volume.
    static float busVolume(AudioBus bus);
    static void setBusVolume(AudioBus bus, float v);
    // Pauses every source except those that ignore the listener's pause; their clocks stop too.
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace eng
