/*
 * Builds materials with a smoothness to suit their look, and works out world-space boxes for
 * meshes and lines. Materials are held by shared pointer, so an edit shows on every renderer
 * holding the same one until OwnMaterial gives a renderer its copy.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

MaterialRef Material::Make(std::string name, MaterialLook look, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->look = look;
    m->color = color;
    if (look == MaterialLook::Metal) m->smoothness = 0.75f;
    if (look == MaterialLook::Glass) m->smoothness = 0.9f;
    if (look == MaterialLook::Mud) m->smoothness = 0.5f;
    return m;
}

Material& Renderer::OwnMaterial() {
    if (!ownsMaterial_ || !material) {
        // Copying from null would crash, so a renderer without a material starts from a default
        // one.
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material;
}

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    // With no mesh the box is a zero-sized one at the object's position.
    if (!filter || !filter->mesh) return {transform().position(), {0, 0, 0}};
    return filter->mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index >= 0 && index < positionCount()) positions[std::size_t(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return (index >= 0 && index < positionCount()) ? positions[std::size_t(index)] : glm::vec3(0);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return {transform().position(), {0, 0, 0}};
    auto world = [&](glm::vec3 p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    // Starting from the first point, not zero, keeps the origin out of the box.
    glm::vec3 lo = world(positions[0]), hi = lo;
    for (const auto& p : positions) {
        lo = glm::min(lo, world(p));
        hi = glm::max(hi, world(p));
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace eng
