#pragma once
// The look of the scene's surroundings: the sky gradient with the sun's disc, clouds and a far
// mountain range, the fog and the ambient light. Each scene builder sets them; a scene load puts
// them back to the defaults.
#include <glm/glm.hpp>

namespace eng {

struct RenderEnvironment {
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    glm::vec3 skyTopColor{0.22f, 0.42f, 0.78f};
    glm::vec3 skyHorizonColor{0.72f, 0.80f, 0.88f};
    glm::vec3 groundColor{0.32f, 0.30f, 0.26f};
    glm::vec3 ambientLight{0.35f, 0.37f, 0.42f};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    glm::vec3 fogColor{0.65f, 0.72f, 0.80f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    bool sunDisc = true;        // the sun shows in the sky (off at night)
    float cloudCover = 0.45f;   // 0 clear .. 1 overcast
    float cloudSpeed = 0.004f;  // drift of the cloud layer, sky units a second
    glm::vec3 mountainColor{0.42f, 0.48f, 0.56f};
    float mountainHeight = 0.05f;  // radians above the horizon; 0: a flat horizon
};

class RenderSettings {
public:
    static RenderEnvironment& current();
    static void Reset();
};

}  // namespace eng
