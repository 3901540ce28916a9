#pragma once
// The wail of an emergency car's siren: a looping sound in the world that rises and falls, on
// whenever the car is on the road with its siren on. A pooled car is switched off and on again
// as it is recycled, so the wail starts again each time it comes back.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SirenWail : public eng::Component {
public:
    eng::Ref<eng::AudioSource> wail;  // looping, in the world

    void OnEnable() override;
};
