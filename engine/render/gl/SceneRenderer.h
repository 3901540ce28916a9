#pragma once
// Draws the loaded scenes with OpenGL: the sun's shadow map, then each enabled camera in depth
// order: the lit renderers (opaque near to far), the sky with its clouds and far mountains, the
// see-through ones far to near, ropes, particles and the soft shadows under vehicles, and at the
// high quality level the bloom of an enabled PostProcessing. Below full render scale the cameras
// draw into an offscreen picture of that share of the window, stretched with filtering onto it
// (through the bloom's composite when there is one); the UI goes over it at full size. What it
// may spend comes from the quality level's profile, read every frame, so a switch shows on the
// next frame. Needs a current GL context.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlState.h"
#include "engine/render/gl/ShaderProgram.h"

namespace eng {
class Engine;
class Camera;
class Light;
class Renderer;
class MeshRenderer;
class LineRenderer;
class Material;
class ParticleSystem;
class ContactShadow;
class PostProcessing;
struct RenderEnvironment;
}  // namespace eng

namespace eng::gl {

// One vertex and index buffer: the shape of every mesh that differs from it only by a scale and
// an offset on each axis (cylinders and cones of any size, rocks of one seed), kept in its box's
// unit space. Its users draw it as instances.
struct GpuShape {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool hasSplat = false;
    int users = 0;
    std::uint64_t hash = 0;   // of the triangles
    std::vector<float> unit;  // what was uploaded: a hash match is checked against it
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> noNormal;  // per point: no usable normal, or on a vanishing triangle
};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    GpuShape* shape = nullptr;
    glm::vec3 fitOffset{0}, fitScale{1};  // the shape's unit space to the mesh's own
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    std::uint64_t version = 0;
    unsigned id = 0;
    glm::vec3 mean{0.5f};  // the average colour, for ground layers drawn without their texture
};

struct RenderTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hdr = false;  // half floats (the bloom's input), else 8 bits a channel
    mutable int filter = 0;  // how its texture is sampled when stretched (GL_LINEAR, GL_NEAREST)
    bool used = false;       // asked for by the frame being drawn; kept only while frames use it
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
    // The same lights as places in lights_, so that renderers lit alike can share a draw.
    struct LightPick {
        int sun = -1;
        std::uint8_t count = 0, pixel = 0;
        std::uint16_t index[8] = {};
    };
    // A mesh renderer of the frame and what its draws need, worked out at most once a frame
    // whichever passes and cameras see it: its mesh and world box when gathered, its buffers and
    // normal matrix when a pass first draws it, and its material, textures, lights and the key
    // that decides which others may share its draw when a camera first draws it.
    struct Prepared {
        MeshRenderer* r = nullptr;
        // Copied from the renderer and its object when gathered: the passes read them for every
        // renderer, and the renderer itself is then not fetched again for one that is not drawn.
        const Material* ownMaterial = nullptr;  // null: the default material
        int layer = 0;
        bool castShadows = true, receiveShadows = true;
        const MeshRef* mesh = nullptr;  // the mesh filter's
        const glm::mat4* model = nullptr;
        Bounds bounds;
        bool uploaded = false;   // gpu (null: nothing to draw) and normal are set; gpu may be
                                 // set before, when the mesh's copy was found current
        bool described = false;  // the fields below are set
        GpuMesh* gpu = nullptr;
        glm::mat3 normal{1};
        const Material* material = nullptr;
        bool clear = false;  // drawn in the see-through pass
        unsigned detail = 0;
        unsigned layers[4] = {0, 0, 0, 0};
        glm::vec3 layerMean[4];  // each ground layer's average colour, for the far ground
        LightPick lights;
        std::array<std::uint32_t, 20> key{};  // look, mesh, textures, material values, lights
    };
    // One visible mesh renderer of a camera's pass.
    struct Item {
        const Prepared* p = nullptr;
        float distance = 0;
        // Some of it lies near enough for the sun's shadow map to darken it: drawn by a program
        // with the shadow taps (which every pixel would run, used or not).
        bool shadowed = false;
    };
    // A run of items drawn as the instances of one draw.
    struct Batch {
        const Item* first;
        int count;
        int firstInstance;  // in the pass's instance buffer
        float nearest;      // m from the camera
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
    // The uniforms of a lit program, looked up once, and the values it was last given: a program
    // keeps its uniforms between draws and frames, so a value already there is not sent again.
    enum LitUniform {
        kViewProj,
        kCamPos,
        kAmbient,
        kSky,
        kGround,
        kFogColor,
        kFogParams,
        kHazeSunDir,
        kHazeSunColor,
        kHdr,
        kShadowMatrix,
        kTime,
        kEmission,
        kSmooth,
        kPattern,
        kMeshUv,
        kBump,
        kFine,
        kHasSplat,
        kShadowParams,
        kHasTex,
        kSunDir,
        kSunColor,
        kLightCount,
        kLightPos,
        kLightColor,
        kLightDir,
        kLayerMean,
        kLitUniforms
    };
    struct Sent {
        int count = -1;  // floats (or ints) last sent; -1 none yet
        float value[32];
    };
    struct LitProgram {
        Program* program = nullptr;
        int loc[kLitUniforms];
        Sent sent[kLitUniforms];
        int primedPass = -1;  // the camera pass its per-camera uniforms were checked in
    };
    // By the defines that make them: look, light counts, shadow taps, detail switches, fog mode.
    std::unordered_map<std::uint32_t, LitProgram> litByKey_;
    int cameraPass_ = 0;
    std::string litError_;
    Program sky_[2], color_, sprite_, shadowProgram_, bright_, blur_, composite_, upscale_;
    unsigned emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    // Each mesh's entry here stays where it is until the mesh is gone, so its hint may point at it.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::uint64_t serial_;  // told apart from renderers before it, for the meshes' hints
    std::unordered_multimap<std::uint64_t, std::unique_ptr<GpuShape>> shapes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    // The shared made textures the looks fall back on, held here so that finding one for every
    // renderer every frame is an index, not a lookup and a reference count.
    static constexpr std::size_t kProceduralTextures = std::size_t(ProceduralTexture::Leaves) + 1;
    std::array<TextureRef, kProceduralTextures> procedural_;
    TextureRef otherProcedural_;  // a kind added after these
    RenderTarget scene_, half_, blurA_, blurB_;
    RenderTarget reduced_;  // the 3D picture below full scale without bloom, 8 bits
    // Offscreen drawing could not be set up here: the frame is drawn straight to the window, at
    // full size and without bloom, from then on (said once in the log).
    bool offscreenFailed_ = false;
    bool failTargetsForTest_ = false;
    int sceneWidth_ = 0, sceneHeight_ = 0;  // what the 3D scene was drawn at last frame
    RenderTarget shadow_;                   // depth only
    bool shadowDrawn_ = false;
    std::vector<LightInfo> lights_;
    // What the frame found in the scenes' render lists (Gather).
    std::vector<LineRenderer*> lines_;
    std::vector<Prepared> prepared_;
    std::vector<Light*> foundLights_;
    std::vector<Camera*> cameras_;
    PostProcessing* post_ = nullptr;
    // Kept between frames so that a pass allocates nothing once the scene has settled.
    std::vector<Item> opaque_, clear_;
    std::vector<const Prepared*> casters_;
    std::vector<Batch> opaqueBatches_, clearBatches_;
    std::vector<float> instanceData_;
    std::vector<float> lineData_, spriteData_;
    std::vector<glm::vec3> linePoints_;
    unsigned instanceVbo_ = 0;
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
    // Pixels of the 3D picture drawn last frame: the window's size times the render scale, or the
    // window's own when drawn straight to it.
    int sceneWidth() const { return sceneWidth_; }
    int sceneHeight() const { return sceneHeight_; }
    bool drawingOffscreen() const { return !offscreenFailed_; }
    // Makes every offscreen target fail to build, as on a driver without framebuffer objects.
    void FailTargetsForTest() { failTargetsForTest_ = true; }
    // Texels a side of the shadow map drawn last frame; 0 when the level has none.
    int shadowMapSize() const { return shadowDrawn_ ? shadow_.width : 0; }
    // Bytes held by the offscreen targets and the shadow map after the last frame.
    std::size_t targetBytes() const;
    int particlesDrawn() const { return particlesDrawn_; }
    // The enabled cameras and lights of the last drawn frame, in scene order (the flares use them).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return foundLights_; }

private:
    void Gather(Engine& engine);
    void DrawShadowMap(Camera& cam);
    void DrawCamera(Camera& cam, unsigned fbo, int width, int height, bool hdr);
    void DrawSky(const glm::mat4& viewProj);
    void DrawRenderers(Camera& cam, const glm::mat4& viewProj, bool hdr);
    void DrawLines(Camera& cam, const glm::mat4& viewProj);
    void DrawSprites(Camera& cam, const glm::mat4& viewProj);
    LightPick ChooseLights(const Bounds& b, int layer) const;
    LightSet Resolve(const LightPick& pick) const;
    void UploadLights(LitProgram& p, const LightSet& set);
    // Appends one instance (pose, normal matrix, colour, shape fit) to the pass's instance data.
    void PackInstance(const glm::mat4& model, const glm::mat3& normal, const glm::vec4& color,
                      const GpuMesh& mesh);
    // Drops a user of a shape, and the shape with its last one.
    void Release(GpuShape* shape);
    void UploadInstances();
    // Points the bound mesh's per-instance attributes at the run starting at `firstInstance`.
    void PointInstances(int firstInstance);
    GpuMesh* Upload(const MeshRef& mesh);
    // The mesh's copy when it is already here and current (no upload, no lookup); else null.
    GpuMesh* Resident(const MeshRef& mesh) const;
    // The texture's name in GL, uploaded when new or changed; its average colour to `mean`.
    unsigned TextureId(const TextureRef& texture, glm::vec3* mean = nullptr);
    const TextureRef& Procedural(ProceduralTexture kind);
    // False when the driver will not draw into it (the target is left unusable).
    bool EnsureTarget(RenderTarget& t, int w, int h, bool depth, bool hdr);
    bool EnsureShadowMap(int size);
    void FreeTarget(RenderTarget& t);
    void FreeUnusedTargets();
    // The bloom over scene_, tone-mapped and stretched to the width x height window.
    void PostProcess(const PostProcessing& settings, int width, int height);
    // A reduced picture stretched with filtering to the width x height window.
    void Upscale(const RenderTarget& from, int width, int height);
    void CollectGarbage();
    glm::mat4 Projection(const Camera& cam) const;
    // The fog the renderer draws with: the scene's, thickened where the quality level's draw
    // distance would otherwise show the far plane.
    void EffectiveFog(const RenderEnvironment& env, int& mode, glm::vec3& params) const;
    // The lit program for a look, its light counts, the fog mode (EffectiveFog's 0..3) and whether
    // it reads the shadow map.
    LitProgram& Lit(int look, int pixelLights, int vertexLights, int fogMode, bool shadowed);
    // Sends a lit program's uniform unless it holds that value already (`n` floats or ints).
    void SetUniform(LitProgram& p, LitUniform u, const float* v, int n, int arrayCount = 1);
    void SetUniform(LitProgram& p, LitUniform u, int v);
    // The buffers and normal matrix of a prepared renderer; its material, lights and key.
    void UploadPrepared(Prepared& p);
    void DescribePrepared(Prepared& p);
};

}  // namespace eng::gl
