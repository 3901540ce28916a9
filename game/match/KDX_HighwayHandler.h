#pragma once
// The highway scene's data holder: the traffic layer and the near-miss sounds, kept with the
// scene for its author. Nothing reads it at run time.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_HighwayHandler : public eng::Component {
public:
    std::uint32_t trafficCarsLayer = 0;  // layer mask
    eng::Ref<eng::AudioSource> nearMissAudio;
    std::vector<eng::AudioClipRef> nearMissClips;

    static KDX_HighwayHandler* Instance();
};
