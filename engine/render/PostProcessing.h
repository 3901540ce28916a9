#pragma once
// Image effects after the scene is drawn: a bloom around bright pixels and a filmic tone map.
// Drawn only at the high quality level, while this component is enabled (the game switches it).
#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

class PostProcessing : public Component {
    RenderRegistry::Listing listing_;

public:
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kPost); }
    void OnDisable() override { listing_.Leave(); }

    float bloomIntensity = 0.7f;
    float bloomThreshold = 0.9f;  // linear brightness where the glow starts
    float exposure = 1.0f;
};

}  // namespace eng
