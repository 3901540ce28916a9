#pragma once
// Things that draw: a mesh renderer draws its object's mesh filter with a material; a line
// renderer draws a strip through points (the tow line). Both carry the baked-lighting fields that
// the lightmap copier moves between copies of a model.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

class MeshFilter : public Component {
public:
    MeshRef mesh;
};

class Renderer : public Component {
public:
    MaterialRef material;
    int lightmapIndex = -1;                     // -1: no baked lighting
    glm::vec4 lightmapScaleOffset{1, 1, 0, 0};  // scale x, y then offset x, y
    bool castShadows = true;
    bool receiveShadows = true;

private:
    bool ownsMaterial_ = false;

public:
    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // A copy of the material for this renderer alone (made on first call).
    Material& OwnMaterial();
};

class MeshRenderer : public Renderer {
    RenderRegistry::Listing listing_;

public:
    Bounds bounds() const override;
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kMeshRenderers); }
    void OnDisable() override { listing_.Leave(); }
};

class LineRenderer : public Renderer {
    RenderRegistry::Listing listing_;

public:
    void OnEnable() override { listing_.Join(*this, RenderRegistry::kLines); }
    void OnDisable() override { listing_.Leave(); }

    std::vector<glm::vec3> positions;
    float startWidth = 0.05f;  // m
    float endWidth = 0.05f;
    glm::vec4 startColor{1, 1, 1, 1};
    glm::vec4 endColor{1, 1, 1, 1};
    bool useWorldSpace = true;  // otherwise the points are in the object's space
    // Drawn drop at the middle of a two-point line, per metre of its span: a slack rope hangs.
    float sag = 0;

    int positionCount() const { return int(positions.size()); }
    void setPositionCount(int n) { positions.resize(std::size_t(n < 0 ? 0 : n)); }
    void SetPosition(int index, glm::vec3 p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
    Bounds bounds() const override;
};

}  // namespace eng
