#pragma once
// Draws the loaded scenes with OpenGL: each enabled camera in depth order, the sky, the lit
// renderers (opaque, then see-through far to near), lines, and at the high quality level the
// bloom of an enabled PostProcessing. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {
class Engine;
class Camera;
class Light;
class Renderer;
class PostProcessing;
}  // namespace eng

namespace eng::gl {

struct Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> locations;
    int Loc(const char* name);
};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
};

struct RenderTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

class SceneRenderer {
private:
    struct LightInfo {
        Light* light;
        glm::vec4 pos, color, dir;
        bool directional;
        bool vertexOnly;
    };
    // The lights of one renderer: the sun, then pixel lights, then vertex lights.
    struct LightSet {
        glm::vec3 sunDir{0, 1, 0}, sunColor{0, 0, 0};
        glm::vec4 pos[8], col[8], dir[8];
        int count = 0;  // pixel and vertex lights in the arrays
        int pixel = 0;  // of which lit per pixel (the first ones)
    };

    static constexpr int kLooks = 7;  // MaterialLook values
    // One lit program per look, number of pixel lights besides the sun (0..3) and bound on the
    // vertex lights (0, 2, 4, 8), linked when first used: software rasterisers run every turn of a
    // loop whatever its exit says, so the counts must be known when the shader is built.
    static constexpr int kVertexBuckets = 4;
    Program lit_[kLooks][4][kVertexBuckets];
    bool litFailed_[kLooks][4][kVertexBuckets] = {};
    std::string litError_;
    Program sky_, color_, bright_, blur_, composite_;
    unsigned emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    RenderTarget scene_, half_, blurA_, blurB_;
    std::vector<LightInfo> lights_;
    std::vector<Renderer*> renderers_;
    int drawCalls_ = 0;
    int frame_ = 0;
    bool hdrTargets_ = true;

public:
    SceneRenderer();
    ~SceneRenderer();
    bool Init(std::string& error);
    // Draws into the default framebuffer of a width x height window.
    void Draw(Engine& engine, int width, int height);
    int drawCalls() const { return drawCalls_; }

private:
    void DrawCamera(Camera& cam, int width, int height, bool hdr);
    void DrawSky(const glm::mat4& viewProj, Camera& cam);
    void DrawRenderers(Camera& cam, const glm::mat4& viewProj, bool hdr);
    void DrawLines(Camera& cam, const glm::mat4& viewProj);
    LightSet ChooseLights(const Renderer& r, int layer) const;
    void UploadLights(Program& p, const LightSet& set);
    GpuMesh* Upload(const MeshRef& mesh);
    void EnsureTarget(RenderTarget& t, int w, int h, bool depth);
    void PostProcess(const PostProcessing& settings, int width, int height);
    void CollectGarbage();
    Program& Lit(int look, int pixelLights, int vertexLights);
};

}  // namespace eng::gl
