#pragma once
// Draws the loaded scenes with OpenGL: the sun's shadow map, then each enabled camera in depth
// order: the lit renderers (opaque near to far), the sky with its clouds and far mountains, the
// see-through ones far to near, ropes, particles and the soft shadows under vehicles, and at the
// high quality level the bloom of an enabled PostProcessing. What it may spend comes from the
// quality level's profile, read every frame, so a switch shows on the next frame. Needs a
// current GL context.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GlState.h"
#include "engine/render/gl/ShaderProgram.h"

namespace eng {
class Engine;
class Camera;
class Light;
class Renderer;
class ParticleSystem;
class ContactShadow;
class PostProcessing;
struct RenderEnvironment;
}  // namespace eng

namespace eng::gl {

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool hasSplat = false;
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    std::uint64_t version = 0;
    unsigned id = 0;
};

struct RenderTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

class SceneRenderer {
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
    struct Frame {
        glm::vec3 sunDir{0, 1, 0};  // towards the scene's sun
        glm::vec3 sunColor{0};      // black without one
        bool hasSun = false;
        glm::mat4 shadowMatrix{1};  // world to shadow map [0, 1]
        float shadowStrength = 0;
        float time = 0;
    };

    static constexpr int kLooks = 8;  // MaterialLook values
    // One lit program per look, pixel lights besides the sun (0..3), bound on the vertex lights
    // (0, 2, 4, 8), shadow taps and terrain detail, linked when first used: software rasterisers
    // run every turn of a loop whatever its exit says, so the counts must be known when the
    // shader is built.
    std::unordered_map<std::string, Program> lit_;
    std::set<std::string> litFailed_;
    std::string litError_;
    Program sky_[2], color_, sprite_, shadowProgram_, bright_, blur_, composite_;
    unsigned emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    RenderTarget scene_, half_, blurA_, blurB_;
    RenderTarget shadow_;  // depth only
    bool shadowDrawn_ = false;
    std::vector<LightInfo> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> emitters_;
    std::vector<ContactShadow*> blobs_;
    Frame frame_;
    GlState state_;
    int frameCount_ = 0;
    int particlesDrawn_ = 0;
    bool hdrTargets_ = true;

public:
    SceneRenderer();
    ~SceneRenderer();
    bool Init(std::string& error);
    // Draws into the default framebuffer of a width x height window.
    void Draw(Engine& engine, int width, int height);
    // Starts and closes the figures of a frame; what is drawn between (the UI too) is counted.
    void BeginFrame() { state_.BeginFrame(); }
    void EndFrame() { state_.EndFrame(); }
    GlState& state() { return state_; }
    const RenderStats& stats() const { return state_.stats(); }
    int drawCalls() const { return state_.stats().drawCalls; }
    // Texels a side of the shadow map drawn last frame; 0 when the level has none.
    int shadowMapSize() const { return shadowDrawn_ ? shadow_.width : 0; }
    int particlesDrawn() const { return particlesDrawn_; }

private:
    void DrawShadowMap(Camera& cam);
    void DrawCamera(Camera& cam, int width, int height, bool hdr);
    void DrawSky(const glm::mat4& viewProj);
    void DrawRenderers(Camera& cam, const glm::mat4& viewProj, bool hdr);
    void DrawLines(Camera& cam, const glm::mat4& viewProj);
    void DrawSprites(Camera& cam, const glm::mat4& viewProj);
    LightSet ChooseLights(const Renderer& r, int layer) const;
    void UploadLights(Program& p, const LightSet& set);
    GpuMesh* Upload(const MeshRef& mesh);
    unsigned TextureId(const TextureRef& texture);
    void EnsureTarget(RenderTarget& t, int w, int h, bool depth);
    bool EnsureShadowMap(int size);
    void PostProcess(const PostProcessing& settings, int width, int height);
    void CollectGarbage();
    glm::mat4 Projection(const Camera& cam) const;
    // The fog the renderer draws with: the scene's, thickened where the quality level's draw
    // distance would otherwise show the far plane.
    void EffectiveFog(const RenderEnvironment& env, int& mode, glm::vec3& params) const;
    Program& Lit(int look, int pixelLights, int vertexLights);
};

}  // namespace eng::gl
