#pragma once
// The ears of the scene: the master volume and the pause that stops every source but those that
// ignore it. The settings belong to the running engine, so a test starts from full volume.
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
public:
    // The master volume, 0 = muted.
    static float volume();
    static void setVolume(float v);
    // Pauses every source except those that ignore the listener's pause; their clocks stop too.
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace eng
