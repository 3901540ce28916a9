#pragma once
// How a surface looks: a lighting model (the look), a colour, and textures. The ground blends
// four colour layers by its mesh's splat weights (or by noise and slope where it has none);
// other looks multiply their colour with a detail texture. Renderers share a material unless they
// take their own copy.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace eng {

enum class MaterialLook { Plain, Terrain, Mud, Asphalt, Metal, Glass, Unlit, Water };

class Material {
public:
    std::string name = "Material";
    MaterialLook look = MaterialLook::Plain;
    glm::vec4 color{1, 1, 1, 1};
    glm::vec3 emissionColor{0, 0, 0};  // linear, may exceed 1 (glowing lamps feed the bloom)
    float smoothness = 0.3f;           // 0..1
    float patternScale = 1;            // m covered by one repeat of the texture or pattern
    // Detail texture; empty: the look's own (mud, asphalt, metal) or none.
    TextureRef texture;
    // Take the texture coordinates from the mesh (tyres, whose tread runs round the rim) instead
    // of projecting the texture onto the object's box.
    bool meshUv = false;
    // Relief the detail texture gives the surface under the light (its dark parts lie deeper),
    // from the medium quality level up: rock, bark and paint. 0: flat.
    float bumpDepth = 0;  // m
    // The detail texture again, this many times finer, blended in at the high level so a rock
    // or a trunk seen close up does not show one repeat; 0: none.
    float fineDetail = 0;
    // Terrain: grass, dirt, rock and sand layers, in splat order; empty ones take the meadow's.
    std::array<TextureRef, 4> layers;

    static std::shared_ptr<Material> Make(std::string name, MaterialLook look, glm::vec4 color);
};
using MaterialRef = std::shared_ptr<Material>;

}  // namespace eng
