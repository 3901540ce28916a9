#pragma once
// Makes a lamp's lens glow with its light: the renderer on this object emits the light's colour
// scaled by its intensity, and goes dark when the light is off.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Light;
class Material;
class Renderer;

class LightGlow : public Component {
public:
    Ref<Light> light;
    float gain = 2.5f;  // emission per unit of light intensity

    void LateUpdate() override;

private:
    // Every lamp of every traffic car runs this each frame: the renderer is looked up once, and
    // its material is touched only when the glow changes.
    Ref<Renderer> renderer_;
    const Material* written_ = nullptr;  // the material last given the glow
    glm::vec3 emission_{0.0f};           // the glow it was given
};

}  // namespace eng
