#pragma once
// Shows or hides the frame-rate readout: the Options switch and the F3 key flip the stored
// "ShowFPS" (off by default), and the readout object follows it in every scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class FpsReadoutSwitch : public eng::Component {
public:
    static constexpr const char* kToggleKey = "f3";

    eng::Ref<eng::GameObject> readout;  // the object with the FPSCSHARP text

    static bool Shown();
    // Flips the stored choice (bound to the Options switch and the key).
    static void Toggle();

    void Update() override;
};
