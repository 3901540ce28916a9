#pragma once
// The showroom's colour-cycling lights: every three seconds a new random colour is chosen and the
// lit mesh and its lamps drift towards it, a third of the remaining way per second.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class KDX_LightsShowroom : public eng::Component {
public:
    // The glowing material of the showroom. The engine draws no materials or lamps yet, so the
    // colours live here, where the renderer will read them.
    struct IlluminMaterial {
        glm::vec4 color{1, 1, 1, 1};
        glm::vec4 emission{0, 0, 0, 1};  // what the lit mesh gives to global illumination
    };

    IlluminMaterial illuminMaterial;
    eng::Ref<eng::GameObject> lightsMain;  // the lit mesh; each child object is one lamp

    static constexpr float kCycleSeconds = 3;

    void Start() override;
    void Update() override;

    // The lamps under lightsMain (collected on the first frame) and their current colours.
    const std::vector<eng::Ref<eng::GameObject>>& lights() const { return parentLights; }
    const std::vector<glm::vec4>& lightColors() const { return lightColors_; }
    glm::vec3 targetColor() const { return {red, green, blue}; }

private:
    void PickColor();

    std::vector<eng::Ref<eng::GameObject>> parentLights;
    std::vector<glm::vec4> lightColors_;
    float red = 0;
    float green = 0;
    float blue = 0;
};
