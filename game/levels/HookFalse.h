#pragma once
// The tow's release volume past the obstacle: the truck (or its hook) reaching it ends the tow.
// It works once: the player leaving it removes it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class mudDetectorScript;

class HookFalse : public eng::Component {
public:
    eng::Ref<mudDetectorScript> mds;  // the mud this tow pulled the truck out of

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};
