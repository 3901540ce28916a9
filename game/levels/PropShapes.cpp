/*
 * Adds the parts of a box prop to an object: PropLook gives it a mesh and material, PropCollider a
 * box that is either solid or a trigger. The collider is returned so the caller can adjust it
 * further.
 */
#include "game/levels/PropShapes.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace levels {

void PropLook(eng::GameObject& go, glm::vec3 size, glm::vec4 colour, eng::MaterialLook look) {
    go.AddComponent<eng::MeshFilter>().mesh = eng::Mesh::Box(size);
    go.AddComponent<eng::MeshRenderer>().material = eng::Material::Make(go.name(), look, colour);
}

eng::BoxCollider& PropCollider(eng::GameObject& go, glm::vec3 size, bool trigger, float friction) {
    auto& box = go.AddComponent<eng::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    box.friction = friction;
    return box;
}

}  // namespace levels
