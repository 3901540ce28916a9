#pragma once
// One checkpoint of a chain: reaching it hides it and shows the next one.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class CheckPointsHandler : public eng::Component {
public:
    eng::Ref<eng::GameObject> NextCheckPoint;
    eng::Ref<eng::AudioSource> checkpoint;

    void OnTriggerEnter(eng::Collider& other) override;
};
