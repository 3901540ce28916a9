#pragma once
// Makes a lamp's lens glow with its light: the renderer on this object emits the light's colour
// scaled by its intensity, and goes dark when the light is off.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Light;

class LightGlow : public Component {
public:
    Ref<Light> light;
    float gain = 2.5f;  // emission per unit of light intensity

    void LateUpdate() override;
};

}  // namespace eng
