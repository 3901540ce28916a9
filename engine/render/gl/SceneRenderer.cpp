#include "engine/render/gl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace eng::gl {

namespace {

constexpr int kMaxLights = 8;
constexpr int kMaxPixelLights = 3;  // besides the sun
// Metres one repeat of a look's texture covers, times the material's patternScale.
constexpr float kLookTile[8] = {1, 6, 3, 4, 2, 1, 1, 8};
// Texture units: the detail texture, the four ground layers, the shadow map.
constexpr int kUnitDetail = 0;
constexpr int kUnitLayer0 = 1;
constexpr int kUnitShadow = 5;
// The sun's camera stands this far back from what it shadows (m), and sees this deep.
constexpr float kShadowBack = 250;
constexpr float kShadowDepth = 600;
// The smallest render scale the picture may be drawn at: below it the UI's crisp text sits on
// a blur.
constexpr float kMinRenderScale = 0.25f;
// Fog this thick at the draw distance hides the far plane: visibility e^-(1.9^2) is under 3%.
constexpr float kFogAtDrawDistance = 1.9f;
// The sun's shadow fades out between these shares of the quality level's shadow distance from the
// camera, so that the map's far edge is no line on the ground.
constexpr float kShadowFadeStart = 0.5f;
constexpr float kShadowFadeEnd = 0.62f;
constexpr float kShadowReachSlack = 0.5f;  // m past the fade's end still drawn with the taps
// Per-instance vertex input of the lit and shadow programs: a pose (four columns), a normal
// matrix (three), a colour, and the offset and scale from the shared shape to the mesh's own
// space, 35 floats an instance.
constexpr int kAttribModel = 4;
constexpr int kAttribNormal = 8;
constexpr int kAttribColor = 11;
constexpr int kAttribFitOffset = 12;
constexpr int kAttribFitScale = 13;
constexpr int kInstanceFloats = 35;
// How far apart (in the unit box, whose half-size is 1) two meshes' points, normals and texture
// coordinates may be and still count as one shape: a millimetre on a two-metre rock.
constexpr float kShapeTolerance = 1e-3f;
constexpr float kNormalTolerance = 2e-2f;  // about a degree
constexpr float kNoNormal = 1e-9f;         // shorter normals belong to vanishing triangles
constexpr float kVanishing = 1e-4f;        // twice the area of a vanishing triangle in the unit box
constexpr int kTubeSides = 6;              // sides of a rope's tube
constexpr float kMinRopeRadius = 0.02f;    // m; thinner ropes would flicker at a distance
// Pixels of the picture a rope covers across at the least: thinner, a distant rope breaks into
// dashes, worst in the reduced-size picture of the lower quality levels.
constexpr float kMinRopePixels = 1.5f;
constexpr float kRoundRopePixels = 3;  // radius in pixels from which a rope is shaded round

int FogMode(const RenderEnvironment& env) {
    if (!env.fog) return 0;
    switch (env.fogMode) {
        case RenderEnvironment::FogMode::Linear:
            return 1;
        case RenderEnvironment::FogMode::Exponential:
            return 2;
        case RenderEnvironment::FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

// The six planes of a view-projection (inward normals), for culling boxes outside the view.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool Visible(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

bool Transparent(const Material& m) {
    return m.look == MaterialLook::Glass || m.color.w < 0.999f;
}

std::vector<std::string> Files(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

bool LinkFiles(Program& p, const std::string& defines, std::initializer_list<const char*> vs,
               std::initializer_list<const char*> fs, std::string& error) {
    return BuildProgram(p, ShaderParts(defines, Files(vs)), ShaderParts(defines, Files(fs)), error);
}

}  // namespace

namespace {
std::uint64_t g_rendererSerial = 0;
}  // namespace

SceneRenderer::SceneRenderer() : serial_(++g_rendererSerial) {}

SceneRenderer::LitProgram& SceneRenderer::Lit(int look, int pixelLights, int vertexLights, int fogMode,
                                              bool shadowed) {
    const QualityProfile& q = QualitySettings::profile();
    int bucket = vertexLights == 0 ? 0 : vertexLights <= 2 ? 2 : vertexLights <= 4 ? 4 : 8;
    int taps = shadowed && q.shadowMapSize > 0 ? q.shadowTaps : 0;
    const bool terrain = look == int(MaterialLook::Terrain);
    int detail = q.terrainDetail && terrain ? 1 : 0;
    int ground = terrain ? (q.groundLayers >= 4 ? 4 : q.groundLayers >= 2 ? 2 : 1) : 4;
    // Relief only where a material may ask for it: plain (rock, bark) and metal (paint) looks.
    int surface = look == int(MaterialLook::Plain) || look == int(MaterialLook::Metal) ? q.surfaceDetail : 0;
    // Found by a number on every draw; the defines text is only made for a program not seen yet.
    // The fog's formula is one per program: a software rasteriser works out every branch of a
    // choice made at run time for every pixel, and the ground covers most of the picture.
    const int fog = std::clamp(fogMode, 0, 3);
    const std::uint32_t key = std::uint32_t(look & 0x3F) | std::uint32_t(fog) << 6 | std::uint32_t(pixelLights & 0xF) << 8 |
                              std::uint32_t(bucket & 0xF) << 12 | std::uint32_t(taps & 0xFF) << 16 |
                              std::uint32_t(detail & 1) << 24 | std::uint32_t(surface & 0x7) << 25 |
                              std::uint32_t(ground & 0x7) << 28;
    auto [found, added] = litByKey_.try_emplace(key);
    LitProgram& lp = found->second;
    if (!added) return lp;
    std::fill(std::begin(lp.loc), std::end(lp.loc), -1);
    std::string defines = "#define LOOK " + std::to_string(look) + "\n#define PIXEL_LIGHTS " +
                          std::to_string(pixelLights) + "\n#define VERTEX_LIGHTS " + std::to_string(bucket) +
                          "\n#define SHADOW_TAPS " + std::to_string(taps) + "\n#define TERRAIN_DETAIL " +
                          std::to_string(detail) + "\n#define SURFACE_DETAIL " + std::to_string(surface) +
                          "\n#define GROUND_LAYERS " + std::to_string(ground) + "\n#define FOG_MODE " +
                          std::to_string(fog) + "\n";
    Program& p = lit_[defines];
    lp.program = &p;
    if (p.id || litFailed_.count(defines)) return lp;
    if (!LinkFiles(p, defines, {"common.glsl", "lit.vert.glsl"}, {"common.glsl", "lit.frag.glsl"},
                   litError_)) {
        Log::error("Renderer: lit shader failed: " + litError_);
        litFailed_.insert(defines);
        p.id = 0;
        return lp;
    }
    state_.UseProgram(p.id);
    glUniform1i(p.Loc("uTex"), kUnitDetail);
    for (int i = 0; i < 4; ++i) glUniform1i(p.Loc(("uLayer" + std::to_string(i)).c_str()), kUnitLayer0 + i);
    glUniform1i(p.Loc("uShadowMap"), kUnitShadow);
    static const char* const kNames[kLitUniforms] = {
        "uViewProj",   "uCamPos",    "uAmbient",      "uSky",          "uGround",
        "uFogColor",   "uFogParams", "uHazeSunDir",   "uHazeSunColor", "uHdr",      "uShadowMatrix",
        "uTime",       "uEmission",  "uSmooth",       "uPattern",      "uMeshUv",   "uBump",
        "uFine",       "uHasSplat",  "uShadowParams", "uHasTex",       "uSunDir",   "uSunColor",
        "uLightCount", "uLightPos",  "uLightColor",   "uLightDir",     "uLayerMean"};
    for (int u = 0; u < kLitUniforms; ++u) lp.loc[u] = p.Loc(kNames[u]);
    return lp;
}

void SceneRenderer::SetUniform(LitProgram& p, LitUniform u, const float* v, int n, int arrayCount) {
    Sent& sent = p.sent[u];
    const int floats = n * arrayCount;
    if (p.loc[u] < 0 || floats > int(std::size(sent.value))) return;
    if (sent.count == floats && std::memcmp(sent.value, v, std::size_t(floats) * sizeof(float)) == 0) return;
    sent.count = floats;
    std::memcpy(sent.value, v, std::size_t(floats) * sizeof(float));
    GlState::DriverScope driver(state_);
    switch (n) {
        case 1:
            glUniform1fv(p.loc[u], arrayCount, v);
            break;
        case 3:
            glUniform3fv(p.loc[u], arrayCount, v);
            break;
        case 4:
            glUniform4fv(p.loc[u], arrayCount, v);
            break;
        case 16:
            glUniformMatrix4fv(p.loc[u], arrayCount, GL_FALSE, v);
            break;
        default:
            break;
    }
}

void SceneRenderer::SetUniform(LitProgram& p, LitUniform u, int v) {
    Sent& sent = p.sent[u];
    float bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (p.loc[u] < 0 || (sent.count == 1 && std::memcmp(sent.value, &bits, sizeof bits) == 0)) return;
    sent.count = 1;
    sent.value[0] = bits;
    GlState::DriverScope driver(state_);
    glUniform1i(p.loc[u], v);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [_, sh] : shapes_) {
        glDeleteVertexArrays(1, &sh->vao);
        glDeleteBuffers(1, &sh->vbo);
        glDeleteBuffers(1, &sh->ibo);
    }
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
    for (RenderTarget* t : {&scene_, &half_, &blurA_, &blurB_, &reduced_, &shadow_}) FreeTarget(*t);
    for (Program* p :
         {&sky_[0], &sky_[1], &color_, &sprite_, &shadowProgram_, &bright_, &blur_, &composite_, &upscale_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [_, p] : lit_)
        if (p.id) glDeleteProgram(p.id);
    for (unsigned* vao : {&emptyVao_, &lineVao_, &spriteVao_})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (unsigned* vbo : {&lineVbo_, &spriteVbo_, &instanceVbo_})
        if (*vbo) glDeleteBuffers(1, vbo);
}

bool SceneRenderer::Init(std::string& error) {
    // The plain look with the sun alone proves the lit shader compiles here.
    if (!Lit(0, 0, 0, 0, false).program->id) {
        error = "shader: " + litError_;
        return false;
    }
    bool ok = LinkFiles(sky_[0], "#define CLOUD_OCTAVES 0\n", {"sky.vert.glsl"},
                        {"common.glsl", "sky.frag.glsl"}, error) &&
              LinkFiles(sky_[1], "#define CLOUD_OCTAVES 4\n", {"sky.vert.glsl"},
                        {"common.glsl", "sky.frag.glsl"}, error) &&
              LinkFiles(color_, "", {"color.vert.glsl"}, {"color.frag.glsl"}, error) &&
              LinkFiles(sprite_, "", {"sprite.vert.glsl"}, {"sprite.frag.glsl"}, error) &&
              LinkFiles(shadowProgram_, "", {"shadow.vert.glsl"}, {"shadow.frag.glsl"}, error) &&
              LinkFiles(bright_, "", {"fullscreen.vert.glsl"}, {"bright.frag.glsl"}, error) &&
              LinkFiles(blur_, "", {"fullscreen.vert.glsl"}, {"blur.frag.glsl"}, error) &&
              LinkFiles(composite_, "", {"fullscreen.vert.glsl"}, {"composite.frag.glsl"}, error) &&
              LinkFiles(upscale_, "", {"fullscreen.vert.glsl"}, {"upscale.frag.glsl"}, error);
    if (!ok) {
        error = "shader: " + error;
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    state_.BindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    state_.BindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(7 * sizeof(float)));
    state_.BindVertexArray(0);
    return true;
}

GpuMesh* SceneRenderer::Resident(const MeshRef& mesh) const {
    const Mesh::GpuHint& hint = mesh->gpuHint;
    if (hint.renderer != serial_ || mesh->indices.empty()) return nullptr;
    GpuMesh& g = *static_cast<GpuMesh*>(hint.data);
    const bool sameOwner = !g.source.owner_before(mesh) && !mesh.owner_before(g.source);
    return g.shape && g.version == mesh->version() && sameOwner ? &g : nullptr;
}

GpuMesh* SceneRenderer::Upload(const MeshRef& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    // The renderer's own copy, from the mesh's hint when it has one from this renderer.
    Mesh::GpuHint& hint = mesh->gpuHint;
    GpuMesh& g = hint.renderer == serial_ ? *static_cast<GpuMesh*>(hint.data) : meshes_[mesh.get()];
    hint.renderer = serial_;
    hint.data = &g;
    // The same mesh, not a new one at a freed one's address: the same owner (compared without
    // taking a reference, which would be two atomic operations for every renderer every frame).
    const bool sameOwner = !g.source.owner_before(mesh) && !mesh.owner_before(g.source);
    if (g.shape && g.version == mesh->version() && sameOwner) return &g;
    Release(g.shape);
    g.shape = nullptr;
    g.source = mesh;
    g.version = mesh->version();
    // The mesh in its box's unit space: meshes that differ only by a scale and an offset per
    // axis come out the same, and share one buffer drawn as instances.
    const Bounds b = mesh->bounds();
    const glm::vec3 scale = glm::mix(glm::vec3(1), b.extents, glm::greaterThan(b.extents, glm::vec3(1e-6f)));
    g.fitOffset = b.center;
    g.fitScale = scale;
    const bool hasSplat = mesh->splat.size() == mesh->vertices.size();
    constexpr int kFloats = 12;  // position, normal, uv, splat
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * kFloats);
    std::vector<std::uint8_t> noNormal(mesh->vertices.size(), 0);
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        glm::vec3 u = (mesh->vertices[i] - b.center) / scale;
        glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        // A normal of the unit shape: the scale undone (it maps normals by its inverse).
        glm::vec3 nu = n * scale;
        noNormal[i] = !(glm::length(nu) >= kNoNormal);  // NaN too
        nu = noNormal[i] ? glm::vec3(0, 1, 0) : glm::normalize(nu);
        glm::vec2 t = i < mesh->uv.size() ? mesh->uv[i] : glm::vec2(0);
        glm::vec4 sp = hasSplat ? mesh->splat[i] : glm::vec4(1, 0, 0, 0);
        data.insert(data.end(), {u.x, u.y, u.z, nu.x, nu.y, nu.z, t.x, t.y, sp.x, sp.y, sp.z, sp.w});
    }
    // A vanishing triangle's normal (at a sphere's pole) comes out differently at each size: it
    // shades nothing, so its points' normals are not compared.
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const std::uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
        if (i0 >= noNormal.size() || i1 >= noNormal.size() || i2 >= noNormal.size()) continue;
        auto at = [&](std::uint32_t i) {
            return glm::vec3(data[i * kFloats], data[i * kFloats + 1], data[i * kFloats + 2]);
        };
        if (glm::length(glm::cross(at(i1) - at(i0), at(i2) - at(i0))) < kVanishing)
            noNormal[i0] = noNormal[i1] = noNormal[i2] = 1;
    }
    // Found by their triangles, told apart by their points: the same shape made at another size
    // differs in the last bits, so points match within a tolerance far under a pixel.
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](std::uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    mix(hasSplat ? 1 : 0);
    mix(mesh->vertices.size());
    for (std::uint32_t i : mesh->indices) mix(i);
    auto same = [&](const GpuShape& sh) {
        if (sh.hasSplat != hasSplat || sh.indices != mesh->indices || sh.unit.size() != data.size())
            return false;
        for (std::size_t v = 0; v < noNormal.size(); ++v) {
            const float* a = &sh.unit[v * kFloats];
            const float* c = &data[v * kFloats];
            const bool normals = !noNormal[v] && !sh.noNormal[v];
            for (int k = 0; k < kFloats; ++k) {
                const bool isNormal = k >= 3 && k < 6;
                if (isNormal && !normals) continue;
                if (std::abs(a[k] - c[k]) > (isNormal ? kNormalTolerance : kShapeTolerance)) return false;
            }
        }
        return true;
    };
    auto [lo, hi] = shapes_.equal_range(hash);
    for (auto it = lo; it != hi; ++it)
        if (same(*it->second)) {
            g.shape = it->second.get();
            ++g.shape->users;
            return &g;
        }
    auto shape = std::make_unique<GpuShape>();
    GpuShape& sh = *shape;
    sh.hash = hash;
    sh.indices = mesh->indices;
    sh.noNormal = std::move(noNormal);
    sh.users = 1;
    sh.hasSplat = hasSplat;
    sh.indexCount = int(mesh->indices.size());
    glGenVertexArrays(1, &sh.vao);
    glGenBuffers(1, &sh.vbo);
    glGenBuffers(1, &sh.ibo);
    state_.BindVertexArray(sh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, sh.vbo);
    state_.BufferData(GL_ARRAY_BUFFER, std::int64_t(data.size() * sizeof(float)), data.data(),
                      GL_STATIC_DRAW);
    sh.unit = std::move(data);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sh.ibo);
    state_.BufferData(GL_ELEMENT_ARRAY_BUFFER, std::int64_t(mesh->indices.size() * sizeof(std::uint32_t)),
                      mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
        offset += std::size_t(sizes[a]) * sizeof(float);
    }
    // Per-instance input; each pass points it at its instance data before drawing.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = kAttribModel; a <= kAttribFitScale; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribDivisor(GLuint(a), 1);
        glVertexAttribPointer(GLuint(a), 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float), nullptr);
    }
    state_.BindVertexArray(0);
    g.shape = shape.get();
    shapes_.emplace(hash, std::move(shape));
    return &g;
}

void SceneRenderer::Release(GpuShape* shape) {
    if (!shape || --shape->users > 0) return;
    auto [lo, hi] = shapes_.equal_range(shape->hash);
    for (auto it = lo; it != hi; ++it)
        if (it->second.get() == shape) {
            glDeleteVertexArrays(1, &shape->vao);
            glDeleteBuffers(1, &shape->vbo);
            glDeleteBuffers(1, &shape->ibo);
            shapes_.erase(it);
            return;
        }
}

unsigned SceneRenderer::TextureId(const TextureRef& texture, glm::vec3* mean) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < std::size_t(texture->width) * std::size_t(texture->height) * 4)
        return 0;
    GpuTexture& g = textures_[texture.get()];
    if (mean) *mean = g.mean;
    const bool sameOwner = !g.source.owner_before(texture) && !texture.owner_before(g.source);
    if (g.id && g.version == texture->version() && sameOwner) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.source = texture;
    g.version = texture->version();
    glm::dvec3 sum{0};
    const std::size_t texels = std::size_t(texture->width) * std::size_t(texture->height);
    for (std::size_t i = 0; i < texels; ++i)
        sum += glm::dvec3(texture->pixels[i * 4], texture->pixels[i * 4 + 1], texture->pixels[i * 4 + 2]);
    g.mean = glm::vec3(sum / (double(texels) * 255.0));
    if (mean) *mean = g.mean;
    state_.BindTexture(0, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // The fallback checker stays crisp: it should look wrong, not blurred into a pink haze.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture->fallback ? GL_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->fallback ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.id;
}

void SceneRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.shape);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SceneRenderer::EnsureTarget(RenderTarget& t, int w, int h, bool depth, bool hdr) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    hdr = hdr && hdrTargets_;
    if (t.fbo && t.width == w && t.height == h && t.hdr == hdr) return t.used = true;
    if (failTargetsForTest_) return false;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
    }
    t.width = w;
    t.height = h;
    t.hdr = hdr;
    state_.BindTexture(0, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, hdr ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA,
                 hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    t.filter = GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    state_.BindFramebuffer(t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    state_.BindFramebuffer(0);
    if (complete) return t.used = true;
    t.width = 0;  // tried again when next asked for
    if (!hdr) return false;
    // No float targets here: fall back to 8 bits (the bloom then only sees clipped colour).
    Log::warning("Renderer: no floating-point render targets, bloom in 8 bits");
    hdrTargets_ = false;
    return EnsureTarget(t, w, h, depth, false);
}

bool SceneRenderer::EnsureShadowMap(int size) {
    if (shadow_.fbo && shadow_.width == size) return shadow_.used = true;
    if (!shadow_.fbo) {
        glGenFramebuffers(1, &shadow_.fbo);
        glGenTextures(1, &shadow_.depth);
    }
    shadow_.width = shadow_.height = size;
    state_.BindTexture(0, shadow_.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Compared in the sampler, filtered between texels: four comparisons for the price of one tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    state_.BindFramebuffer(shadow_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    state_.BindFramebuffer(0);
    if (!ok) {
        Log::warning("Renderer: no depth texture for the shadow map; drawing without sun shadows");
        shadow_.width = 0;
    }
    shadow_.used = ok;
    return ok;
}

void SceneRenderer::FreeTarget(RenderTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) {
        // The shadow map's depth is a texture, the others' a renderbuffer.
        if (&t == &shadow_)
            glDeleteTextures(1, &t.depth);
        else
            glDeleteRenderbuffers(1, &t.depth);
    }
    t = RenderTarget{};
}

// A lower quality level stops asking for the bloom's targets, the full-size picture or the shadow
// map; lowering the level is how a player saves memory and heat, so what no frame draws into is
// given back at once (made again, at its cost, when a frame asks for it).
void SceneRenderer::FreeUnusedTargets() {
    for (RenderTarget* t : {&scene_, &half_, &blurA_, &blurB_, &reduced_, &shadow_}) {
        if (!t->used && t->fbo) FreeTarget(*t);
        t->used = false;
    }
}

std::size_t SceneRenderer::targetBytes() const {
    std::size_t bytes = 0;
    for (const RenderTarget* t : {&scene_, &half_, &blurA_, &blurB_, &reduced_}) {
        if (!t->fbo) continue;
        const std::size_t texels = std::size_t(t->width) * std::size_t(t->height);
        bytes += texels * (t->hdr ? 8 : 4) + (t->depth ? texels * 4 : 0);
    }
    if (shadow_.fbo) bytes += std::size_t(shadow_.width) * std::size_t(shadow_.height) * 4;
    return bytes;
}

glm::mat4 SceneRenderer::Projection(const Camera& cam) const {
    float farPlane = std::min(std::max(cam.farClipPlane, cam.nearClipPlane + 1e-3f),
                              QualitySettings::profile().drawDistance);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)), cam.aspect(),
                                 std::max(cam.nearClipPlane, 1e-3f),
                                 std::max(farPlane, cam.nearClipPlane + 1e-3f));
}

void SceneRenderer::EffectiveFog(const RenderEnvironment& env, int& mode, glm::vec3& params) const {
    mode = FogMode(env);
    params = {env.fogDensity, env.fogStartDistance, env.fogEndDistance};
    float draw = QualitySettings::profile().drawDistance;
    if (draw >= 1000) return;
    // A short view ends in haze, not at a visible edge.
    if (mode == 0 || mode == 3) {
        mode = 3;
        params.x = std::max(mode == 3 && env.fog ? env.fogDensity : 0.0f, kFogAtDrawDistance / draw);
    } else if (mode == 1) {
        params.z = std::min(params.z, draw);
        params.y = std::min(params.y, params.z * 0.5f);
    } else {
        params.x = std::max(params.x, kFogAtDrawDistance * kFogAtDrawDistance / draw);
    }
}

// How many renderers ahead the gathering fetches.
constexpr std::size_t kFetchAhead = 6;

void SceneRenderer::Gather(Engine& engine) {
    lines_.clear();
    prepared_.clear();
    foundLights_.clear();
    emitters_.clear();
    blobs_.clear();
    cameras_.clear();
    post_ = nullptr;
    // From the lists the components keep of themselves, each in the order a walk over the scenes
    // would meet them: objects that are hidden, and those that draw nothing, cost nothing here.
    RenderRegistry& registry = engine.Part<RenderRegistry>();
    using R = RenderRegistry;
    const GameObject* last = nullptr;  // the object of the renderer before, and what it drew
    const MeshFilter* lastFilter = nullptr;
    const glm::mat4* lastModel = nullptr;
    Bounds lastBounds;
    GpuMesh* lastResident = nullptr;
    const std::span<R::Entry> renderers = registry.Listed(engine, R::kMeshRenderers);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // The renderers and their objects lie apart on the heap: ask for the ones a few entries
        // ahead while this one is read.
        if (i + kFetchAhead < renderers.size()) {
            __builtin_prefetch(renderers[i + kFetchAhead].component);
            __builtin_prefetch(renderers[i + kFetchAhead].object);
        }
        R::Entry& e = renderers[i];
        if (!R::Walked(e)) continue;
        auto* r = static_cast<MeshRenderer*>(e.component);
        const GameObject& go = *e.object;
        // The object's mesh renderers draw its filter's mesh, in its world pose and box; without
        // a mesh there is nothing to draw. Several renderers on one object share the work.
        if (&go != last) {
            last = &go;
            lastFilter = R::FilterOf(e);
            if (!lastFilter || !lastFilter->mesh) {
                lastFilter = nullptr;
                continue;
            }
            lastModel = &go.transform().localToWorldMatrix();
            lastBounds = lastFilter->mesh->bounds().Transformed(*lastModel);
            // Its graphics copy while the mesh is at hand: found later, it would be fetched again.
            lastResident = Resident(lastFilter->mesh);
        } else if (!lastFilter) {
            continue;
        }
        Prepared& p = prepared_.emplace_back();
        p.r = r;
        p.ownMaterial = r->material.get();
        p.layer = go.layer();
        p.castShadows = r->castShadows;
        p.receiveShadows = r->receiveShadows;
        p.mesh = &lastFilter->mesh;
        p.model = lastModel;
        p.bounds = lastBounds;
        p.gpu = lastResident;
    }
    for (R::Entry& e : registry.Listed(engine, R::kLines))
        if (R::Walked(e)) lines_.push_back(static_cast<LineRenderer*>(e.component));
    for (R::Entry& e : registry.Listed(engine, R::kLights))
        if (R::Walked(e)) foundLights_.push_back(static_cast<Light*>(e.component));
    // An emitter switched off keeps drawing what it has emitted.
    for (R::Entry& e : registry.Listed(engine, R::kEmitters))
        if (auto* ps = static_cast<ParticleSystem*>(e.component);
            !ps->particles().empty() && R::Walked(e, /*evenDisabled=*/true))
            emitters_.push_back(ps);
    for (R::Entry& e : registry.Listed(engine, R::kBlobs))
        if (R::Walked(e)) blobs_.push_back(static_cast<ContactShadow*>(e.component));
    for (R::Entry& e : registry.Listed(engine, R::kCameras))
        if (R::Walked(e)) cameras_.push_back(static_cast<Camera*>(e.component));
    for (R::Entry& e : registry.Listed(engine, R::kPost))
        if (R::Walked(e)) {
            post_ = static_cast<PostProcessing*>(e.component);
            break;
        }
}

const TextureRef& SceneRenderer::Procedural(ProceduralTexture kind) {
    if (std::size_t(kind) >= procedural_.size()) return otherProcedural_ = Texture::Procedural(kind);
    TextureRef& kept = procedural_[std::size_t(kind)];
    if (!kept) kept = Texture::Procedural(kind);
    return kept;
}

void SceneRenderer::UploadPrepared(Prepared& p) {
    if (p.uploaded) return;
    p.uploaded = true;
    if (!p.gpu) p.gpu = Upload(*p.mesh);
    if (p.gpu) p.normal = glm::transpose(glm::inverse(glm::mat3(*p.model)));
}

void SceneRenderer::DescribePrepared(Prepared& p) {
    if (p.described) return;
    p.described = true;
    static const ProceduralTexture kDefaultLayers[4] = {ProceduralTexture::Grass, ProceduralTexture::Dirt,
                                                        ProceduralTexture::Rock, ProceduralTexture::Sand};
    static const Material kDefault;
    const Material& m = p.ownMaterial ? *p.ownMaterial : kDefault;
    p.material = &m;
    p.clear = Transparent(m) || m.look == MaterialLook::Water;
    p.lights = ChooseLights(p.bounds, p.layer);
    int look = std::clamp(int(m.look), 0, kLooks - 1);
    if (m.texture)
        p.detail = TextureId(m.texture);
    else if (m.look == MaterialLook::Mud)
        p.detail = TextureId(Procedural(ProceduralTexture::Mud));
    else if (m.look == MaterialLook::Asphalt)
        p.detail = TextureId(Procedural(ProceduralTexture::Asphalt));
    else if (m.look == MaterialLook::Metal)
        p.detail = TextureId(Procedural(ProceduralTexture::Metal));
    if (m.look == MaterialLook::Terrain)
        for (int i = 0; i < 4; ++i) {
            const TextureRef& layer = m.layers[std::size_t(i)];
            p.layers[i] = TextureId(layer ? layer : Procedural(kDefaultLayers[i]), &p.layerMean[i]);
        }
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    std::uint32_t* k = p.key.data();
    *k++ = std::uint32_t(look);
    *k++ = p.gpu->shape->vao;
    *k++ = p.detail;
    for (unsigned id : p.layers) *k++ = id;
    *k++ = bits(m.emissionColor.x);
    *k++ = bits(m.emissionColor.y);
    *k++ = bits(m.emissionColor.z);
    *k++ = bits(m.smoothness);
    *k++ = bits(m.patternScale);
    *k++ = bits(m.bumpDepth);
    *k++ = bits(m.fineDetail);
    *k++ = (m.meshUv ? 1u : 0u) | (p.receiveShadows ? 2u : 0u);
    *k++ = std::uint32_t(p.lights.sun + 1) | std::uint32_t(p.lights.count) << 16 |
           std::uint32_t(p.lights.pixel) << 24;
    for (int i = 0; i < 8; i += 2)
        *k++ = std::uint32_t(i < p.lights.count ? p.lights.index[i] : 0xFFFF) |
               std::uint32_t(i + 1 < p.lights.count ? p.lights.index[i + 1] : 0xFFFF) << 16;
}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    particlesDrawn_ = 0;
    if (++frameCount_ % 300 == 0) CollectGarbage();
    const QualityProfile& quality = QualitySettings::profile();

    Gather(engine);
    PostProcessing* post = quality.postProcessing ? post_ : nullptr;

    // Lights of the frame, once.
    lights_.clear();
    for (Light* l : foundLights_) {
        if (!l->enabled() || l->intensity <= 0) continue;
        const Transform& t = l->transform();
        LightInfo info{};
        info.light = l;
        info.directional = l->type == Light::Type::Directional;
        info.vertexOnly = l->renderMode == Light::RenderMode::ForceVertex;
        if (info.directional)
            info.pos = glm::vec4(-t.forward(), 0);
        else
            info.pos = glm::vec4(t.position(), l->type == Light::Type::Spot ? 2.0f : 1.0f);
        info.color = glm::vec4(glm::vec3(l->color) * l->intensity, l->range);
        info.dir =
            glm::vec4(t.forward(), std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f)));
        lights_.push_back(info);
    }
    // Forced pixel lights first, then suns, so they win the budget.
    std::stable_sort(lights_.begin(), lights_.end(), [](const LightInfo& a, const LightInfo& b) {
        auto rank = [](const LightInfo& i) {
            return i.light->renderMode == Light::RenderMode::ForcePixel ? 0 : i.directional ? 1 : 2;
        };
        return rank(a) < rank(b);
    });
    // The scene's sun: the brightest directional light. It draws the sky's disc and the shadows.
    frame_ = Frame{};
    frame_.time = float(engine.time().time);
    float brightest = 0;
    const LightInfo* sun = nullptr;
    for (const LightInfo& l : lights_) {
        float b = glm::length(glm::vec3(l.color));
        if (l.directional && b > brightest) {
            brightest = b;
            sun = &l;
        }
    }
    if (sun) {
        frame_.hasSun = true;
        frame_.sunDir = glm::normalize(glm::vec3(sun->pos));
        frame_.sunColor = glm::vec3(sun->color);
    }

    if (quality.shadowMapSize != 0) blobs_.clear();

    // The main camera as Camera::main() finds it (the first enabled one tagged so), from what the
    // frame gathered already rather than by another walk over the scenes.
    Camera* main = nullptr;
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) {
            main = c;
            break;
        }
    std::vector<Camera*>& cams = cameras_;
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // One shadow map a frame, laid round what the main camera looks at.
    shadowDrawn_ = false;
    if (!main && !cams.empty()) main = cams.front();
    if (quality.shadowMapSize > 0 && sun && sun->light->shadows && main &&
        EnsureShadowMap(quality.shadowMapSize))
        DrawShadowMap(*main);

    // The 3D picture: offscreen for the bloom or a reduced scale, else straight to the window.
    bool hdr = post != nullptr;
    const float scale = std::clamp(quality.renderScale, kMinRenderScale, 1.0f);
    int sceneW = std::max(1, int(std::lround(float(width) * scale)));
    int sceneH = std::max(1, int(std::lround(float(height) * scale)));
    const RenderTarget* target = nullptr;
    if ((hdr || sceneW != width || sceneH != height) && !offscreenFailed_) {
        RenderTarget& t = hdr ? scene_ : reduced_;
        if (EnsureTarget(t, sceneW, sceneH, true, hdr)) {
            target = &t;
        } else {
            offscreenFailed_ = true;
            Log::warning(
                "Renderer: no offscreen render target; drawing the scene straight to the window, "
                "at full size and without bloom");
        }
    }
    if (!target) {
        hdr = false;
        sceneW = width;
        sceneH = height;
    }
    sceneWidth_ = sceneW;
    sceneHeight_ = sceneH;
    const unsigned fbo = target ? target->fbo : 0;
    state_.BindFramebuffer(fbo);
    state_.Viewport(0, 0, sceneW, sceneH);
    state_.ScissorTest(false);
    state_.DepthMask(true);
    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        state_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cams) DrawCamera(*c, fbo, sceneW, sceneH, hdr);
    if (hdr)
        PostProcess(*post, width, height);
    else if (target)
        Upscale(*target, width, height);
    state_.BindFramebuffer(0);
    state_.Viewport(0, 0, width, height);
    state_.DepthTest(false);
    state_.ScissorTest(false);
    FreeUnusedTargets();
}

void SceneRenderer::DrawShadowMap(Camera& cam) {
    const QualityProfile& quality = QualitySettings::profile();
    const Transform& ct = cam.transform();
    float reach = quality.shadowDistance;
    float radius = reach * 0.6f;
    glm::vec3 forward = ct.forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    glm::vec3 focus = ct.position() + forward * (reach * 0.4f);
    glm::vec3 up = std::abs(frame_.sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(focus + frame_.sunDir * kShadowBack, focus, up);
    // Whole texels only: the map moves with the camera without its edges crawling.
    float texel = 2 * radius / float(shadow_.width);
    glm::vec4 origin = view * glm::vec4(focus, 1);
    glm::vec2 snap = glm::vec2(origin) - glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1), glm::vec3(-snap, 0)) * view;
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 1.0f, kShadowDepth);
    glm::mat4 lightViewProj = proj * view;
    glm::mat4 bias =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    frame_.shadowMatrix = bias * lightViewProj;
    frame_.shadowStrength = 0.8f;

    state_.BindFramebuffer(shadow_.fbo);
    state_.Viewport(0, 0, shadow_.width, shadow_.height);
    state_.ScissorTest(false);
    state_.DepthTest(true);
    state_.DepthFunc(GL_LEQUAL);
    state_.DepthMask(true);
    state_.Clear(GL_DEPTH_BUFFER_BIT);
    state_.Cull(false);
    state_.Blend(false);
    state_.PolygonOffsetFill(true);
    glPolygonOffset(2.0f, 4.0f);
    state_.UseProgram(shadowProgram_.id);
    glUniformMatrix4fv(shadowProgram_.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    Frustum frustum(lightViewProj);
    // Casters grouped by shape: each shape one instanced draw.
    std::vector<const Prepared*>& casters = casters_;
    casters.clear();
    for (Prepared& p : prepared_) {
        if (!p.castShadows) continue;
        const Material* m = p.ownMaterial;
        if (!quality.groundCastsShadows && m && m->look == MaterialLook::Terrain) continue;
        if (m && (Transparent(*m) || m->look == MaterialLook::Unlit || m->look == MaterialLook::Water))
            continue;
        if (!frustum.Visible(p.bounds)) continue;
        UploadPrepared(p);
        if (!p.gpu) continue;
        casters.push_back(&p);
    }
    std::sort(casters.begin(), casters.end(),
              [](const Prepared* a, const Prepared* b) { return a->gpu->shape->vao < b->gpu->shape->vao; });
    instanceData_.clear();
    for (const Prepared* c : casters) PackInstance(*c->model, c->normal, glm::vec4(1), *c->gpu);
    UploadInstances();
    state_.UseProgram(shadowProgram_.id);
    for (std::size_t i = 0; i < casters.size();) {
        std::size_t j = i + 1;
        const GpuShape& shape = *casters[i]->gpu->shape;
        while (j < casters.size() && casters[j]->gpu->shape == &shape) ++j;
        state_.BindVertexArray(shape.vao);
        PointInstances(int(i));
        state_.DrawElements(GL_TRIANGLES, shape.indexCount, int(j - i));
        i = j;
    }
    state_.PolygonOffsetFill(false);
    state_.BindVertexArray(0);
    state_.BindFramebuffer(0);
    shadowDrawn_ = true;
}

void SceneRenderer::DrawCamera(Camera& cam, unsigned fbo, int width, int height, bool hdr) {
    int vx = int(cam.rect.x * float(width)), vy = int(cam.rect.y * float(height));
    int vw = std::max(1, int(cam.rect.width * float(width))),
        vh = std::max(1, int(cam.rect.height * float(height)));
    state_.BindFramebuffer(fbo);
    state_.Viewport(vx, vy, vw, vh);
    state_.ScissorTest(true);
    state_.Scissor(vx, vy, vw, vh);
    glm::mat4 viewProj = Projection(cam) * cam.worldToCameraMatrix();
    state_.DepthMask(true);
    switch (cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
            state_.Clear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the scene leaves, after the opaque pass
            break;
        case Camera::ClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z, 1);
            state_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            state_.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    DrawRenderers(cam, viewProj, hdr);
    DrawLines(cam, viewProj);
    DrawSprites(cam, viewProj);
    state_.ScissorTest(false);
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj) {
    const RenderEnvironment& env = RenderSettings::current();
    Program& sky = sky_[QualitySettings::profile().clouds ? 1 : 0];
    state_.DepthTest(true);
    state_.DepthFunc(GL_LEQUAL);
    state_.DepthMask(false);
    state_.Cull(false);
    state_.Blend(false);
    state_.UseProgram(sky.id);
    glUniformMatrix4fv(sky.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3fv(sky.Loc("uTop"), 1, glm::value_ptr(env.skyTopColor));
    glUniform3fv(sky.Loc("uHorizon"), 1, glm::value_ptr(env.skyHorizonColor));
    glUniform3fv(sky.Loc("uGround"), 1, glm::value_ptr(env.groundColor));
    int fogMode = 0;
    glm::vec3 fogParams{0};
    EffectiveFog(env, fogMode, fogParams);
    glUniform1i(sky.Loc("uFog"), fogMode);
    glUniform3fv(sky.Loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
    glUniform3fv(sky.Loc("uSunDir"), 1, glm::value_ptr(frame_.sunDir));
    glm::vec3 sunColor = env.sunDisc ? frame_.sunColor : glm::vec3(0);
    glUniform3fv(sky.Loc("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform1f(sky.Loc("uTime"), frame_.time);
    glUniform2f(sky.Loc("uClouds"), env.cloudCover, env.cloudSpeed);
    glUniform3fv(sky.Loc("uMountains"), 1, glm::value_ptr(env.mountainColor));
    glUniform1f(sky.Loc("uMountainHeight"), env.mountainHeight);
    state_.BindVertexArray(emptyVao_);
    state_.DrawArrays(GL_TRIANGLES, 0, 3);
    state_.DepthMask(true);
}

SceneRenderer::LightPick SceneRenderer::ChooseLights(const Bounds& b, int layer) const {
    int pixelBudget = QualitySettings::pixelLightCount();
    LightPick set;
    int n = 0;
    // Nearest first among the local lights.
    struct Pick {
        const LightInfo* info;
        float score;
    };
    Pick picks[64];
    int np = 0;
    for (const LightInfo& l : lights_) {
        if (!l.light->LightsLayer(layer) || np == 64) continue;
        float score = 0;
        if (!l.directional) {
            float d = glm::length(glm::vec3(l.pos) - b.center) - glm::length(b.extents);
            if (d > l.color.w) continue;
            score = std::max(d, 0.0f) / std::max(l.color.w, 1e-3f);
        }
        picks[np++] = {&l, score};
    }
    // Stable, in place: a handful of lights, sorted for every renderer every frame, wants no
    // scratch buffer from the heap.
    auto before = [](const Pick& a, const Pick& c) {
        bool af = a.info->light->renderMode == Light::RenderMode::ForcePixel || a.info->directional;
        bool cf = c.info->light->renderMode == Light::RenderMode::ForcePixel || c.info->directional;
        if (af != cf) return af;
        return a.score < c.score;
    };
    for (int i = 1; i < np; ++i)
        for (int j = i; j > 0 && before(picks[j], picks[j - 1]); --j) std::swap(picks[j], picks[j - 1]);
    // The strongest sun first, then pixel lights (within the quality level's budget, the sun
    // counting as one), then the rest as vertex lights.
    auto add = [&](const LightInfo& l) { set.index[n++] = std::uint16_t(&l - lights_.data()); };
    const LightInfo* sun = nullptr;
    for (int i = 0; i < np && !sun; ++i)
        if (picks[i].info->directional && !picks[i].info->vertexOnly) {
            sun = picks[i].info;
            picks[i].info = nullptr;
        }
    int pixel = 0;
    int pixelSlots = std::min(kMaxPixelLights, pixelBudget - (sun ? 1 : 0));
    for (int i = 0; i < np && n < kMaxLights; ++i) {
        if (!picks[i].info || picks[i].info->vertexOnly || pixel >= pixelSlots) continue;
        add(*picks[i].info);
        picks[i].info = nullptr;
        ++pixel;
    }
    int vertexBudget = QualitySettings::vertexLightCount();
    for (int i = 0; i < np && n < kMaxLights && n - pixel < vertexBudget; ++i)
        if (picks[i].info) add(*picks[i].info);
    // Each group is summed alike in the shaders whatever its order, so each is kept in the order
    // of lights_: neighbours that pick the same lights by different distances then share a key,
    // and a draw (lamps along a road light the rocks and ground tiles between them in turn).
    std::sort(set.index, set.index + pixel);
    std::sort(set.index + pixel, set.index + n);
    set.count = std::uint8_t(n);
    set.pixel = std::uint8_t(pixel);
    set.sun = sun ? int(sun - lights_.data()) : -1;
    return set;
}

SceneRenderer::LightSet SceneRenderer::Resolve(const LightPick& pick) const {
    LightSet set;
    for (int i = 0; i < pick.count; ++i) {
        const LightInfo& l = lights_[pick.index[i]];
        set.pos[i] = l.pos;
        set.col[i] = l.color;
        set.dir[i] = l.dir;
    }
    set.count = pick.count;
    set.pixel = pick.pixel;
    if (pick.sun >= 0) {
        set.sunDir = glm::vec3(lights_[std::size_t(pick.sun)].pos);
        set.sunColor = glm::vec3(lights_[std::size_t(pick.sun)].color);
    }
    return set;
}

void SceneRenderer::UploadLights(LitProgram& p, const LightSet& set) {
    SetUniform(p, kSunDir, glm::value_ptr(set.sunDir), 3);
    SetUniform(p, kSunColor, glm::value_ptr(set.sunColor), 3);
    SetUniform(p, kLightCount, set.count);
    if (set.count) {
        SetUniform(p, kLightPos, glm::value_ptr(set.pos[0]), 4, set.count);
        SetUniform(p, kLightColor, glm::value_ptr(set.col[0]), 4, set.count);
        SetUniform(p, kLightDir, glm::value_ptr(set.dir[0]), 4, set.count);
    }
}

void SceneRenderer::DrawRenderers(Camera& cam, const glm::mat4& viewProj, bool hdr) {
    const RenderEnvironment& env = RenderSettings::current();
    const QualityProfile& quality = QualitySettings::profile();
    glm::vec3 camPos = cam.transform().position();
    int fogMode = 0;
    glm::vec3 fogParams{0};
    EffectiveFog(env, fogMode, fogParams);
    state_.DepthTest(true);
    state_.DepthFunc(GL_LEQUAL);
    state_.Cull(true);
    state_.FrontFace(GL_CW);  // left-handed meshes: front faces run clockwise on screen
    state_.CullFace(GL_BACK);
    Frustum frustum(viewProj);
    state_.BindTexture(kUnitShadow, shadowDrawn_ ? shadow_.depth : 0);
    glm::vec4 shadowParams{shadowDrawn_ ? 1.0f / float(shadow_.width) : 0.0f,
                           shadowDrawn_ ? frame_.shadowStrength : 0.0f, quality.shadowDistance * kShadowFadeStart,
                           quality.shadowDistance * kShadowFadeEnd};
    // The shadow has faded out altogether beyond the fade's end: whatever lies wholly further from
    // the camera (most of the ground's tiles, the far props) is drawn without the shadow taps and
    // looks the same.
    const float shadowReach = shadowParams.w + kShadowReachSlack;
    auto shadowed = [&](const Prepared& p) {
        if (!shadowDrawn_ || !p.receiveShadows) return false;
        const glm::vec3 out = glm::max(glm::abs(camPos - p.bounds.center) - p.bounds.extents, glm::vec3(0));
        return glm::length(out) <= shadowReach;
    };
    // The per-camera uniforms go to each program the first time it draws for this camera.
    const int pass = ++cameraPass_;
    LitProgram* current = nullptr;
    auto use = [&](int look, int pixelLights, int vertexLights, bool shadowed) -> bool {
        LitProgram& p = Lit(look, pixelLights, vertexLights, fogMode, shadowed);
        if (!p.program->id) return false;
        if (current != &p) state_.UseProgram(p.program->id);
        current = &p;
        if (p.primedPass == pass) return true;
        p.primedPass = pass;
        const int hdrOn = hdr ? 1 : 0;
        SetUniform(p, kViewProj, glm::value_ptr(viewProj), 16);
        SetUniform(p, kCamPos, glm::value_ptr(camPos), 3);
        SetUniform(p, kAmbient, glm::value_ptr(env.ambientLight), 3);
        SetUniform(p, kSky, glm::value_ptr(env.skyHorizonColor), 3);
        SetUniform(p, kGround, glm::value_ptr(env.groundColor), 3);
        SetUniform(p, kFogColor, glm::value_ptr(env.fogColor), 3);
        SetUniform(p, kFogParams, glm::value_ptr(fogParams), 3);
        SetUniform(p, kHazeSunDir, glm::value_ptr(frame_.sunDir), 3);
        SetUniform(p, kHazeSunColor, glm::value_ptr(frame_.sunColor), 3);
        SetUniform(p, kHdr, hdrOn);
        SetUniform(p, kShadowMatrix, glm::value_ptr(frame_.shadowMatrix), 16);
        SetUniform(p, kTime, &frame_.time, 1);
        return true;
    };

    // Renderers that differ only in pose and colour share one instanced draw: the same program,
    // mesh, textures, lights and material values.
    std::vector<Item>& opaque = opaque_;
    std::vector<Item>& clear = clear_;
    opaque.clear();
    clear.clear();
    for (Prepared& p : prepared_) {
        if (!((cam.cullingMask >> (p.layer & 31)) & 1u)) continue;
        if (!frustum.Visible(p.bounds)) continue;
        UploadPrepared(p);
        if (!p.gpu) continue;
        DescribePrepared(p);
        const Item it{&p, glm::length(glm::vec3((*p.model)[3]) - camPos), shadowed(p)};
        (p.clear ? clear : opaque).push_back(it);
    }
    auto sameKey = [](const Item& a, const Item& b) { return a.p->key == b.p->key && a.shadowed == b.shadowed; };
    // Opaque: batches drawn near to far by their nearest member (hidden pixels are not shaded).
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.p->key != b.p->key) return a.p->key < b.p->key;
        if (a.shadowed != b.shadowed) return a.shadowed;
        return a.distance < b.distance;
    });
    // See-through: far to near for blending, so only neighbours in that order share a draw.
    std::sort(clear.begin(), clear.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    std::vector<Batch>& opaqueBatches = opaqueBatches_;
    std::vector<Batch>& clearBatches = clearBatches_;
    opaqueBatches.clear();
    clearBatches.clear();
    auto split = [&](const std::vector<Item>& items, std::vector<Batch>& batches) {
        for (std::size_t i = 0; i < items.size();) {
            std::size_t j = i + 1;
            while (j < items.size() && sameKey(items[i], items[j])) ++j;
            batches.push_back({&items[i], int(j - i), 0, items[i].distance});
            i = j;
        }
    };
    split(opaque, opaqueBatches);
    split(clear, clearBatches);
    std::stable_sort(opaqueBatches.begin(), opaqueBatches.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // Every member's pose and colour, in one upload for the pass.
    instanceData_.clear();
    int packed = 0;
    for (std::vector<Batch>* list : {&opaqueBatches, &clearBatches})
        for (Batch& b : *list) {
            b.firstInstance = packed;
            for (int i = 0; i < b.count; ++i) {
                const Prepared& p = *b.first[i].p;
                PackInstance(*p.model, p.normal, p.material->color, *p.gpu);
            }
            packed += b.count;
        }
    UploadInstances();

    unsigned boundDetail = ~0u, boundLayers[4] = {~0u, ~0u, ~0u, ~0u};
    auto bind = [&](int unit, unsigned id, unsigned& bound) {
        if (bound == id) return;
        state_.BindTexture(unit, id);
        bound = id;
    };
    auto draw = [&](const Batch& b) {
        const Prepared& it = *b.first->p;
        const Material& m = *it.material;
        LightSet lights = Resolve(it.lights);
        int look = std::clamp(int(m.look), 0, kLooks - 1);
        if (!use(look, lights.pixel, lights.count - lights.pixel, b.first->shadowed)) return;
        LitProgram& p = *current;
        glm::vec4 sp = shadowParams;
        if (!b.first->shadowed) sp.y = 0;
        if (it.detail) bind(kUnitDetail, it.detail, boundDetail);
        glm::vec3 layerMean[4];
        if (m.look == MaterialLook::Terrain)
            for (int i = 0; i < 4; ++i) {
                bind(kUnitLayer0 + i, it.layers[i], boundLayers[i]);
                layerMean[i] = it.layerMean[i];
            }
        const float pattern = m.patternScale * kLookTile[look];
        SetUniform(p, kEmission, glm::value_ptr(m.emissionColor), 3);
        SetUniform(p, kSmooth, &m.smoothness, 1);
        SetUniform(p, kPattern, &pattern, 1);
        SetUniform(p, kMeshUv, m.meshUv ? 1 : 0);
        SetUniform(p, kBump, &m.bumpDepth, 1);
        SetUniform(p, kFine, &m.fineDetail, 1);
        SetUniform(p, kHasSplat, it.gpu->shape->hasSplat ? 1 : 0);
        SetUniform(p, kShadowParams, glm::value_ptr(sp), 4);
        SetUniform(p, kHasTex, it.detail ? 1 : 0);
        if (m.look == MaterialLook::Terrain) SetUniform(p, kLayerMean, glm::value_ptr(layerMean[0]), 3, 4);
        UploadLights(p, lights);
        state_.BindVertexArray(it.gpu->shape->vao);
        PointInstances(b.firstInstance);
        state_.DrawElements(GL_TRIANGLES, it.gpu->shape->indexCount, b.count);
    };
    state_.Blend(false);
    for (const Batch& b : opaqueBatches) draw(b);
    state_.Cull(false);
    if (cam.clearFlags == Camera::ClearFlags::Skybox) {
        DrawSky(viewProj);
        current = nullptr;
    }
    state_.Cull(true);
    state_.Blend(true);
    state_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state_.DepthMask(false);
    for (const Batch& b : clearBatches) draw(b);
    state_.DepthMask(true);
    state_.Blend(false);
    state_.Cull(false);
    state_.BindVertexArray(0);
}

void SceneRenderer::PackInstance(const glm::mat4& model, const glm::mat3& normal, const glm::vec4& color,
                                 const GpuMesh& mesh) {
    const std::size_t at = instanceData_.size();
    instanceData_.resize(at + kInstanceFloats);
    float* out = instanceData_.data() + at;
    std::memcpy(out, glm::value_ptr(model), 16 * sizeof(float));
    std::memcpy(out + 16, glm::value_ptr(normal), 9 * sizeof(float));
    std::memcpy(out + 25, glm::value_ptr(color), 4 * sizeof(float));
    std::memcpy(out + 29, glm::value_ptr(mesh.fitOffset), 3 * sizeof(float));
    std::memcpy(out + 32, glm::value_ptr(mesh.fitScale), 3 * sizeof(float));
}

void SceneRenderer::UploadInstances() {
    if (instanceData_.empty()) return;
    GlState::DriverScope driver(state_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    state_.BufferData(GL_ARRAY_BUFFER, std::int64_t(instanceData_.size() * sizeof(float)),
                      instanceData_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::PointInstances(int firstInstance) {
    GlState::DriverScope driver(state_);
    state_.CountVertexInputChange();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    std::size_t base = std::size_t(firstInstance) * std::size_t(stride);
    // The pose as four columns, the normal matrix as three, then the colour.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(kAttribModel + c), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + std::size_t(c) * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(GLuint(kAttribNormal + c), 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + std::size_t(c) * 3) * sizeof(float)));
    glVertexAttribPointer(GLuint(kAttribColor), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 25 * sizeof(float)));
    glVertexAttribPointer(GLuint(kAttribFitOffset), 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 29 * sizeof(float)));
    glVertexAttribPointer(GLuint(kAttribFitScale), 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 32 * sizeof(float)));
}

void SceneRenderer::DrawLines(Camera& cam, const glm::mat4& viewProj) {
    std::vector<float>& data = lineData_;
    data.clear();
    const RenderEnvironment& env = RenderSettings::current();
    // Ropes are tubes lit by the sun and the sky: a rope reads as a rope from any side.
    glm::vec3 light = frame_.hasSun ? frame_.sunDir : glm::vec3(0, 1, 0);
    glm::vec3 sunColor = glm::min(frame_.sunColor, glm::vec3(1.5f));
    // Metres one pixel spans per metre from the camera, for the rope's least width on screen.
    const float pixelsHigh = std::max(1.0f, float(sceneHeight_) * cam.rect.height);
    const float perPixel =
        2.0f * std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f) / pixelsHigh;
    const glm::vec3 eye = cam.transform().position();
    auto radiusAt = [&](const glm::vec3& p, float width) {
        return std::max({width * 0.5f, kMinRopeRadius, 0.5f * kMinRopePixels * perPixel * glm::distance(p, eye)});
    };
    for (LineRenderer* line : lines_) {
        if (line->positions.size() < 2) continue;
        if (!((cam.cullingMask >> (line->gameObject().layer() & 31)) & 1u)) continue;
        std::vector<glm::vec3>& points = linePoints_;
        points.clear();
        for (std::size_t i = 0; i < line->positions.size(); ++i)
            points.push_back(line->useWorldSpace ? line->positions[i]
                                                 : line->transform().TransformPoint(line->positions[i]));
        // A slack rope hangs: a two-point line with sag gets a parabola through its ends.
        if (points.size() == 2 && line->sag > 0) {
            glm::vec3 a = points[0], b = points[1];
            float drop = line->sag * glm::length(b - a);
            points.clear();
            constexpr int kSteps = 12;
            for (int k = 0; k <= kSteps; ++k) {
                float t = float(k) / kSteps;
                points.push_back(glm::mix(a, b, t) - glm::vec3(0, drop * 4 * t * (1 - t), 0));
            }
        }
        std::size_t count = points.size();
        glm::vec4 tint = line->material ? line->material->color : glm::vec4(1);
        // A rope a pixel or two across would show its lit and its dark side by turns along its
        // length, as it crosses the pixel rows: there it is lit as the side the camera sees, and
        // only a rope several pixels across shows its roundness.
        auto shade = [&](glm::vec4 c, glm::vec3 n, const glm::vec3& at, float radius, const glm::vec3& faced) {
            const float pixels = radius / std::max(1e-6f, perPixel * glm::distance(at, eye));
            const float flat = std::clamp((kRoundRopePixels - pixels) / (kRoundRopePixels - 1.0f), 0.0f, 1.0f);
            const float sun = glm::mix(std::max(glm::dot(n, light), 0.0f), std::max(glm::dot(faced, light), 0.0f), flat);
            glm::vec3 lit = env.ambientLight * 1.3f + sunColor * sun;
            return glm::vec4(glm::vec3(c) * lit, c.w);
        };
        // The side of the rope at `at` that faces the camera, square to the rope.
        auto facing = [&](const glm::vec3& at, const glm::vec3& u, const glm::vec3& w) {
            const glm::vec3 view = eye - at;
            const glm::vec3 side = u * glm::dot(view, u) + w * glm::dot(view, w);
            return glm::length(side) > 1e-6f ? glm::normalize(side) : u;
        };
        // One ring of the tube at each point, square to the rope's direction there (the mean of
        // the segments either side): neighbouring segments share their rings, so a hanging rope
        // shows no seams or dark inner faces at its bends. Each ring is turned as little as it can
        // be from the one before: set up afresh from a fixed axis, a ring turns round by up to
        // half a turn where the rope passes the steep, twisting that segment to a waist.
        auto ringAt = [&](std::size_t i, const glm::vec3* before, glm::vec3& u, glm::vec3& w) {
            glm::vec3 along = points[std::min(i + 1, count - 1)] - points[i == 0 ? 0 : i - 1];
            if (glm::length(along) < 1e-5f) return false;
            along = glm::normalize(along);
            const glm::vec3 kept = before ? *before - along * glm::dot(*before, along) : glm::vec3(0);
            if (glm::length(kept) > 1e-3f) {
                u = glm::normalize(kept);
            } else {
                glm::vec3 side = glm::abs(along.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
                u = glm::normalize(glm::cross(along, side));
            }
            w = glm::cross(along, u);
            return true;
        };
        glm::vec3 ua{0.0f}, wa{0.0f};  // the ring at point i, as the segment before ended there
        bool ringA = false;
        glm::vec3 lastU{0.0f};   // the last ring made, that the next one is turned from
        bool haveLast = false;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            glm::vec3 a = points[i], b = points[i + 1];
            glm::vec3 ub, wb;
            if (glm::length(b - a) < 1e-5f || (!ringA && !ringAt(i, haveLast ? &lastU : nullptr, ua, wa)) ||
                !ringAt(i + 1, &ua, ub, wb)) {
                ringA = false;
                continue;
            }
            float ta = float(i) / float(count - 1), tb = float(i + 1) / float(count - 1);
            float ra = radiusAt(a, glm::mix(line->startWidth, line->endWidth, ta));
            float rb = radiusAt(b, glm::mix(line->startWidth, line->endWidth, tb));
            glm::vec4 ca = glm::mix(line->startColor, line->endColor, ta) * tint;
            glm::vec4 cb = glm::mix(line->startColor, line->endColor, tb) * tint;
            const glm::vec3 fa = facing(a, ua, wa), fb = facing(b, ub, wb);
            for (int s = 0; s < kTubeSides; ++s) {
                float a0 = 6.2831853f * float(s) / kTubeSides, a1 = 6.2831853f * float(s + 1) / kTubeSides;
                glm::vec3 na0 = ua * std::cos(a0) + wa * std::sin(a0), na1 = ua * std::cos(a1) + wa * std::sin(a1);
                glm::vec3 nb0 = ub * std::cos(a0) + wb * std::sin(a0), nb1 = ub * std::cos(a1) + wb * std::sin(a1);
                glm::vec3 q[4] = {a + na0 * ra, a + na1 * ra, b + nb1 * rb, b + nb0 * rb};
                glm::vec4 c[4] = {shade(ca, na0, a, ra, fa), shade(ca, na1, a, ra, fa), shade(cb, nb1, b, rb, fb),
                                  shade(cb, nb0, b, rb, fb)};
                for (int k : {0, 1, 2, 0, 2, 3})
                    data.insert(data.end(), {q[k].x, q[k].y, q[k].z, c[k].x, c[k].y, c[k].z, c[k].w});
            }
            ua = ub, wa = wb, ringA = true;
            lastU = ub, haveLast = true;
        }
    }
    if (data.empty()) return;
    state_.DepthTest(true);
    state_.Cull(false);
    state_.Blend(true);
    state_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state_.UseProgram(color_.id);
    glUniformMatrix4fv(color_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    state_.BindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    state_.BufferData(GL_ARRAY_BUFFER, std::int64_t(data.size() * sizeof(float)), data.data(),
                      GL_STREAM_DRAW);
    state_.DrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 7));
    state_.BindVertexArray(0);
    state_.Blend(false);
}

void SceneRenderer::DrawSprites(Camera& cam, const glm::mat4& viewProj) {
    if (emitters_.empty() && blobs_.empty()) return;
    const RenderEnvironment& env = RenderSettings::current();
    std::vector<float>& data = spriteData_;
    data.clear();
    auto quad = [&](const glm::vec3 corners[4], glm::vec4 c) {
        static const glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            data.insert(data.end(),
                        {corners[k].x, corners[k].y, corners[k].z, c.x, c.y, c.z, c.w, uv[k].x, uv[k].y});
    };
    // Soft patches under vehicles first: the particles over them blend on top.
    for (ContactShadow* s : blobs_) {
        const Transform& t = s->transform();
        float hx = s->size.x * 0.5f, hz = s->size.y * 0.5f;
        glm::vec3 corners[4] = {t.TransformPoint({-hx, s->lift, -hz}), t.TransformPoint({hx, s->lift, -hz}),
                                t.TransformPoint({hx, s->lift, hz}), t.TransformPoint({-hx, s->lift, hz})};
        quad(corners, {0, 0, 0, s->opacity});
    }
    const glm::vec3 right = cam.transform().right(), up = cam.transform().up();
    const glm::vec3 eye = cam.transform().position();
    // Particles take the scene's light: bright in the sun, dim at night; glowing ones their own.
    const glm::vec3 light = glm::min(env.ambientLight * 1.5f + frame_.sunColor * 0.6f, glm::vec3(1.3f));
    auto particles = [&](bool glowing) {
        for (ParticleSystem* e : emitters_) {
            if (e->glows != glowing) continue;
            for (const Particle& p : e->particles()) {
                float t = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
                float size = glm::mix(p.size, e->endSize * p.size / std::max(e->startSize, 1e-3f), t) * 0.5f;
                glm::vec4 c = glm::mix(e->startColor, e->endColor, t);
                if (!glowing) c = glm::vec4(glm::vec3(c) * light, c.w);
                // A streak lies along the motion seen across the view, from where the particle
                // was `streak` seconds ago; a round puff faces the camera.
                glm::vec3 along = up * size, across = right * size, centre = p.position;
                if (e->streak > 0) {
                    const glm::vec3 toEye = glm::normalize(eye - p.position);
                    const glm::vec3 seen = p.velocity - toEye * glm::dot(p.velocity, toEye);
                    const float length = glm::length(seen) * e->streak;
                    if (length > size * 2) {
                        const glm::vec3 dir = seen / glm::length(seen);
                        along = dir * (length * 0.5f);
                        across = glm::normalize(glm::cross(dir, toEye)) * size;
                        centre = p.position - dir * (length * 0.5f);
                    }
                }
                glm::vec3 corners[4] = {centre - across - along, centre + across - along,
                                        centre + across + along, centre - across + along};
                quad(corners, c);
                ++particlesDrawn_;
            }
        }
    };
    particles(false);
    const std::size_t blended = data.size() / 9;
    particles(true);
    if (data.empty()) return;
    int fogMode = 0;
    glm::vec3 fogParams{0};
    EffectiveFog(env, fogMode, fogParams);
    state_.DepthTest(true);
    state_.DepthMask(false);
    state_.Cull(false);
    state_.Blend(true);
    state_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state_.UseProgram(sprite_.id);
    glUniformMatrix4fv(sprite_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(sprite_.Loc("uCamPos"), 1, glm::value_ptr(cam.transform().position()));
    glUniform1i(sprite_.Loc("uFog"), fogMode);
    glUniform3fv(sprite_.Loc("uFogParams"), 1, glm::value_ptr(fogParams));
    glUniform3fv(sprite_.Loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
    state_.BindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    state_.BufferData(GL_ARRAY_BUFFER, std::int64_t(data.size() * sizeof(float)), data.data(),
                      GL_STREAM_DRAW);
    glUniform1i(sprite_.Loc("uGlow"), 0);
    if (blended > 0) state_.DrawArrays(GL_TRIANGLES, 0, GLsizei(blended));
    if (const std::size_t glowing = data.size() / 9 - blended; glowing > 0) {
        // Added light: over the puffs drawn before, in any order among themselves.
        state_.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        glUniform1i(sprite_.Loc("uGlow"), 1);
        state_.DrawArrays(GL_TRIANGLES, GLint(blended), GLsizei(glowing));
        state_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    state_.BindVertexArray(0);
    state_.Blend(false);
    state_.DepthMask(true);
}

void SceneRenderer::PostProcess(const PostProcessing& settings, int width, int height) {
    const PostProcessing* post = &settings;
    state_.DepthTest(false);
    state_.Blend(false);
    state_.ScissorTest(false);
    state_.BindVertexArray(emptyVao_);
    // Sized from the scene's picture, which may be drawn below the window's size.
    if (!EnsureTarget(half_, scene_.width / 2, scene_.height / 2, false, true) ||
        !EnsureTarget(blurA_, scene_.width / 4, scene_.height / 4, false, true) ||
        !EnsureTarget(blurB_, scene_.width / 4, scene_.height / 4, false, true)) {
        Upscale(scene_, width, height);  // no glow, the picture still reaches the window
        return;
    }

    // Bright parts at half size...
    state_.BindFramebuffer(half_.fbo);
    state_.Viewport(0, 0, half_.width, half_.height);
    state_.UseProgram(bright_.id);
    state_.BindTexture(0, scene_.color);
    glUniform1i(bright_.Loc("uScene"), 0);
    glUniform1f(bright_.Loc("uThreshold"), post->bloomThreshold);
    state_.DrawArrays(GL_TRIANGLES, 0, 3);
    // ...blurred twice each way at quarter size.
    state_.UseProgram(blur_.id);
    glUniform1i(blur_.Loc("uImage"), 0);
    state_.Viewport(0, 0, blurA_.width, blurA_.height);
    unsigned src = half_.color;
    for (int pass = 0; pass < 2; ++pass) {
        state_.BindFramebuffer(blurA_.fbo);
        state_.BindTexture(0, src);
        glUniform2f(blur_.Loc("uStep"), 1.0f / float(blurA_.width), 0);
        state_.DrawArrays(GL_TRIANGLES, 0, 3);
        state_.BindFramebuffer(blurB_.fbo);
        state_.BindTexture(0, blurA_.color);
        glUniform2f(blur_.Loc("uStep"), 0, 1.0f / float(blurA_.height));
        state_.DrawArrays(GL_TRIANGLES, 0, 3);
        src = blurB_.color;
    }
    // Tone-mapped composite to the window.
    state_.BindFramebuffer(0);
    state_.Viewport(0, 0, width, height);
    state_.UseProgram(composite_.id);
    state_.BindTexture(0, scene_.color);
    state_.BindTexture(1, blurB_.color);
    glUniform1i(composite_.Loc("uScene"), 0);
    glUniform1i(composite_.Loc("uBloom"), 1);
    glUniform1f(composite_.Loc("uIntensity"), post->bloomIntensity);
    glUniform1f(composite_.Loc("uExposure"), post->exposure);
    state_.DrawArrays(GL_TRIANGLES, 0, 3);
    state_.BindVertexArray(0);
}

void SceneRenderer::Upscale(const RenderTarget& from, int width, int height) {
    // A pass of our own rather than a framebuffer blit: on the software rasteriser the blit cost
    // more, in blocks and smooth alike (0.1 to 1.4 ms a frame at low, measured frame by frame).
    // Smooth or in blocks, as the level asks; the texture keeps what it was last given.
    const int filter = QualitySettings::profile().smoothUpscale ? GL_LINEAR : GL_NEAREST;
    if (from.filter != filter) {
        state_.BindTexture(0, from.color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        from.filter = filter;
    }
    state_.BindFramebuffer(0);
    state_.Viewport(0, 0, width, height);
    state_.DepthTest(false);
    state_.Blend(false);
    state_.Cull(false);
    state_.ScissorTest(false);
    state_.UseProgram(upscale_.id);
    state_.BindTexture(0, from.color);
    glUniform1i(upscale_.Loc("uScene"), 0);
    state_.BindVertexArray(emptyVao_);
    state_.DrawArrays(GL_TRIANGLES, 0, 3);
    state_.BindVertexArray(0);
}

}  // namespace eng::gl
