#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

// A soft dark patch on the ground under a vehicle, drawn where the quality level has no shadow
// map: `size` metres across (x) and along (z), in the object's own frame at its y = 0.
class ContactShadow : public Component {
    RenderRegistry::Listing listing_;

public:
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kBlobs); }
    void OnDisable() override { listing_.Leave(); }

    glm::vec2 size{2, 4};
    float opacity = 0.55f;
    float lift = 0.04f;  // m above the object's ground plane, against fighting with the ground
};

}  // namespace eng
