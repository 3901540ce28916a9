#pragma once
// Image effects after the scene is drawn: a bloom around bright pixels and a filmic tone map.
// Drawn only at the high quality level, while this component is enabled (the game switches it).
#include "engine/core/Component.h"

namespace eng {

class PostProcessing : public Component {
public:
    float bloomIntensity = 0.7f;
    float bloomThreshold = 0.9f;  // linear brightness where the glow starts
    float exposure = 1.0f;
};

}  // namespace eng
