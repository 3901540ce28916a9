#pragma once
// Procedural meshes: the game's vehicles, props and ground are built from boxes, cylinders,
// spheres, planes, ramps and heightfield terrain. A mesh keeps its own bounds.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"

namespace eng {

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;  // triangles
    // Terrain: per-vertex weights of the material's four ground layers (grass, dirt, rock, sand);
    // empty for every other mesh (the ground then blends by noise and slope).
    std::vector<glm::vec4> splat;

    // Where a renderer keeps this mesh's copy on the graphics side, so that it finds it without
    // a lookup for every draw. Only a hint, checked on use; a copy of the mesh starts without one.
    struct GpuHint {
        std::uint64_t renderer = 0;  // the renderer's serial; 0: none
        void* data = nullptr;
        GpuHint() = default;
        GpuHint(const GpuHint&) {}
        GpuHint& operator=(const GpuHint&) { return *this; }
    };
    mutable GpuHint gpuHint;

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;

public:
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Flat-shaded or smooth normals from the triangles.
    void RecalculateNormals();
    // Turns every triangle to face the way its vertex normals point (the renderer culls back faces).
    void FixWinding();
    // Changes whenever the mesh is rebuilt (the GPU copy follows it).
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Centred on the origin.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = {1, 1, 1});
    // Along y, centred.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
    // In the xz plane facing up, centred.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10);
    // A wedge rising along +z from height 0 to `height`, base centred on the origin.
    static std::shared_ptr<Mesh> Ramp(float width = 4, float height = 1, float length = 6);
    // Along y, the point up, base centred on the origin.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 16);
    // A box whose edges are cut off by `bevel` metres: cabs and bonnets that catch the light.
    static std::shared_ptr<Mesh> BeveledBox(glm::vec3 size, float bevel);
    // A boulder: a sphere pushed in and out by noise, flat-shaded, a different one per seed.
    static std::shared_ptr<Mesh> Rock(glm::vec3 size, int seed, float roughness = 0.35f);
    // A tyre along y: a drum with rounded shoulders, its uv running round it (u) and across (v).
    static std::shared_ptr<Mesh> Tyre(float radius, float width, int segments = 28);
    // A grid of `resolution` x `resolution` cells over width x depth, centred; height(x, z) in metres.
    static std::shared_ptr<Mesh> Heightfield(float width, float depth, int resolution,
                                             const std::function<float(float x, float z)>& height);
};
using MeshRef = std::shared_ptr<Mesh>;

}  // namespace eng
