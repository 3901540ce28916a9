#pragma once
// The terrain's material by graphics level: the plain one at the lowest level.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace eng {
class MeshRenderer;
}

class shader : public eng::Component {
public:
    eng::MaterialRef mat;   // lowest graphics level
    eng::MaterialRef mat1;  // medium and high
    eng::Ref<eng::MeshRenderer> change_terrain;

    void Start() override;
};
