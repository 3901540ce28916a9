#pragma once
// How a surface looks. No textures: each look is drawn procedurally from the world position
// (grass and dirt for terrain, wet ruts for mud, grain for asphalt, sheen for metal, see-through
// glass). Renderers share a material unless they take their own copy.
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace eng {

enum class MaterialLook { Plain, Terrain, Mud, Asphalt, Metal, Glass, Unlit };

class Material {
public:
    std::string name = "Material";
    MaterialLook look = MaterialLook::Plain;
    glm::vec4 color{1, 1, 1, 1};
    glm::vec3 emissionColor{0, 0, 0};  // linear, may exceed 1 (glowing lamps feed the bloom)
    float smoothness = 0.3f;           // 0..1
    float patternScale = 1;            // size of the procedural pattern, m

    static std::shared_ptr<Material> Make(std::string name, MaterialLook look, glm::vec4 color);
};
using MaterialRef = std::shared_ptr<Material>;

}  // namespace eng
