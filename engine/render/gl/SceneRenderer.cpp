#include "engine/render/gl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Shaders.h"

namespace eng::gl {

namespace {

const char* kVersion = "#version 330 core\n";

unsigned Compile(GLenum kind, const std::string& prefix, const char* src, std::string& error) {
    unsigned s = glCreateShader(kind);
    const char* parts[3] = {kVersion, prefix.c_str(), src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, std::string& error, const std::string& prefix = "") {
    unsigned v = Compile(GL_VERTEX_SHADER, prefix, vs, error);
    if (!v) return false;
    unsigned f = Compile(GL_FRAGMENT_SHADER, prefix, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = log;
        return false;
    }
    return true;
}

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

}  // namespace

int Program::Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    int l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
}

SceneRenderer::SceneRenderer() = default;

Program& SceneRenderer::Lit(int look, int pixelLights, int vertexLights) {
    int bucket = vertexLights == 0 ? 0 : vertexLights <= 2 ? 1 : vertexLights <= 4 ? 2 : 3;
    Program& p = lit_[look][pixelLights][bucket];
    if (p.id || litFailed_[look][pixelLights][bucket]) return p;
    static const int kBound[kVertexBuckets] = {0, 2, 4, 8};
    std::string defines = "#define LOOK " + std::to_string(look) + "\n#define PIXEL_LIGHTS " + std::to_string(pixelLights) +
                          "\n#define VERTEX_LIGHTS " + std::to_string(kBound[bucket]) + "\n";
    if (!Link(p, kLitVertex, kLitFragment, litError_, defines + kNoise)) {
        Log::error("Renderer: lit shader failed: " + litError_);
        litFailed_[look][pixelLights][bucket] = true;
        p.id = 0;
    }
    return p;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [_, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (RenderTarget* t : {&scene_, &half_, &blurA_, &blurB_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->color) glDeleteTextures(1, &t->color);
        if (t->depth) glDeleteRenderbuffers(1, &t->depth);
    }
    for (Program* p : {&sky_, &color_, &bright_, &blur_, &composite_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& byLook : lit_)
        for (auto& byPixel : byLook)
            for (Program& p : byPixel)
                if (p.id) glDeleteProgram(p.id);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
}

bool SceneRenderer::Init(std::string& error) {
    // The plain look with the sun alone proves the lit shader compiles here.
    if (!Lit(0, 0, 0).id) {
        error = "shader: " + litError_;
        return false;
    }
    if (!Link(sky_, kSkyVertex, kSkyFragment, error) ||
        !Link(color_, kColorVertex, kColorFragment, error) || !Link(bright_, kFullscreenVertex, kBrightFragment, error) ||
        !Link(blur_, kFullscreenVertex, kBlurFragment, error) ||
        !Link(composite_, kFullscreenVertex, kCompositeFragment, error)) {
        error = "shader: " + error;
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GpuMesh* SceneRenderer::Upload(const MeshRef& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    if (g.vao && g.version == mesh->version() && !g.source.expired() && g.source.lock() == mesh) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.version = mesh->version();
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 6);
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        data.insert(data.end(), {mesh->vertices[i].x, mesh->vertices[i].y, mesh->vertices[i].z, n.x, n.y, n.z});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g.indexCount = int(mesh->indices.size());
    return &g;
}

void SceneRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::EnsureTarget(RenderTarget& t, int w, int h, bool depth) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (t.fbo && t.width == w && t.height == h) return;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
    }
    t.width = w;
    t.height = h;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, hdrTargets_ ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA,
                 hdrTargets_ ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && hdrTargets_) {
        // No float targets here: fall back to 8 bits (the bloom then only sees clipped colour).
        Log::warning("Renderer: no floating-point render targets, bloom in 8 bits");
        hdrTargets_ = false;
        t.width = 0;
        EnsureTarget(t, w, h, depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    drawCalls_ = 0;
    if (++frame_ % 300 == 0) CollectGarbage();

    PostProcessing* post = nullptr;
    if (QualitySettings::postProcessingAllowed())
        for (PostProcessing* p : engine.FindObjectsOfType<PostProcessing>())
            if (p->enabled()) {
                post = p;
                break;
            }

    // Lights of the frame, once.
    lights_.clear();
    for (Light* l : engine.FindObjectsOfType<Light>()) {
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
        info.dir = glm::vec4(t.forward(), std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f)));
        lights_.push_back(info);
    }
    // Forced pixel lights first, then suns, so they win the budget.
    std::stable_sort(lights_.begin(), lights_.end(), [](const LightInfo& a, const LightInfo& b) {
        auto rank = [](const LightInfo& i) {
            return i.light->renderMode == Light::RenderMode::ForcePixel ? 0 : i.directional ? 1 : 2;
        };
        return rank(a) < rank(b);
    });

    renderers_.clear();
    for (Renderer* r : engine.FindObjectsOfType<Renderer>())
        if (r->enabled()) renderers_.push_back(r);

    std::vector<Camera*> cams;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    bool hdr = post != nullptr;
    if (hdr) {
        EnsureTarget(scene_, width, height, true);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cams) DrawCamera(*c, width, height, hdr);
    if (hdr) PostProcess(*post, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawCamera(Camera& cam, int width, int height, bool hdr) {
    int vx = int(cam.rect.x * float(width)), vy = int(cam.rect.y * float(height));
    int vw = std::max(1, int(cam.rect.width * float(width))), vh = std::max(1, int(cam.rect.height * float(height)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glm::mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the scene leaves, after the opaque pass
            break;
        case Camera::ClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    DrawRenderers(cam, viewProj, hdr);
    DrawLines(cam, viewProj);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj, Camera&) {
    const RenderEnvironment& env = RenderSettings::current();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3fv(sky_.Loc("uTop"), 1, glm::value_ptr(env.skyTopColor));
    glUniform3fv(sky_.Loc("uHorizon"), 1, glm::value_ptr(env.skyHorizonColor));
    glUniform3fv(sky_.Loc("uGround"), 1, glm::value_ptr(env.groundColor));
    glUniform1i(sky_.Loc("uFog"), env.fog ? 1 : 0);
    glUniform3fv(sky_.Loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

SceneRenderer::LightSet SceneRenderer::ChooseLights(const Renderer& r, int layer) const {
    Bounds b = r.bounds();
    int pixelBudget = QualitySettings::pixelLightCount();
    LightSet set;
    glm::vec4* pos = set.pos;
    glm::vec4* col = set.col;
    glm::vec4* dir = set.dir;
    int& n = set.count;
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
    std::stable_sort(picks, picks + np, [](const Pick& a, const Pick& c) {
        bool af = a.info->light->renderMode == Light::RenderMode::ForcePixel || a.info->directional;
        bool cf = c.info->light->renderMode == Light::RenderMode::ForcePixel || c.info->directional;
        if (af != cf) return af;
        return a.score < c.score;
    });
    // The strongest sun first, then pixel lights (within the quality level's budget, the sun
    // counting as one), then the rest as vertex lights.
    auto add = [&](const LightInfo& l) {
        pos[n] = l.pos;
        col[n] = l.color;
        dir[n] = l.dir;
        ++n;
    };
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
    set.pixel = pixel;
    set.sunDir = sun ? glm::vec3(sun->pos) : glm::vec3(0, 1, 0);
    set.sunColor = sun ? glm::vec3(sun->color) : glm::vec3(0);
    return set;
}

void SceneRenderer::UploadLights(Program& p, const LightSet& set) {
    glUniform3fv(p.Loc("uSunDir"), 1, glm::value_ptr(set.sunDir));
    glUniform3fv(p.Loc("uSunColor"), 1, glm::value_ptr(set.sunColor));
    glUniform1i(p.Loc("uLightCount"), set.count);
    if (set.count) {
        glUniform4fv(p.Loc("uLightPos"), set.count, glm::value_ptr(set.pos[0]));
        glUniform4fv(p.Loc("uLightColor"), set.count, glm::value_ptr(set.col[0]));
        glUniform4fv(p.Loc("uLightDir"), set.count, glm::value_ptr(set.dir[0]));
    }
}

void SceneRenderer::DrawRenderers(Camera& cam, const glm::mat4& viewProj, bool hdr) {
    const RenderEnvironment& env = RenderSettings::current();
    glm::vec3 camPos = cam.transform().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // left-handed meshes: front faces run clockwise on screen
    glCullFace(GL_BACK);
    Frustum frustum(viewProj);
    // The per-camera uniforms go to each look's program the first time it draws.
    std::vector<const Program*> primed;
    Program* current = nullptr;
    auto use = [&](int look, int pixelLights, int vertexLights) -> bool {
        Program& p = Lit(look, pixelLights, vertexLights);
        if (!p.id) return false;
        if (current != &p) glUseProgram(p.id);
        current = &p;
        if (std::find(primed.begin(), primed.end(), &p) != primed.end()) return true;
        primed.push_back(&p);
        glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.Loc("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(p.Loc("uAmbient"), 1, glm::value_ptr(env.ambientLight));
        glUniform3fv(p.Loc("uSky"), 1, glm::value_ptr(env.skyHorizonColor));
        glUniform3fv(p.Loc("uGround"), 1, glm::value_ptr(env.groundColor));
        glUniform1i(p.Loc("uFog"), FogMode(env));
        glUniform3fv(p.Loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
        glUniform3f(p.Loc("uFogParams"), env.fogDensity, env.fogStartDistance, env.fogEndDistance);
        glUniform1i(p.Loc("uHdr"), hdr ? 1 : 0);
        return true;
    };

    static const Material kDefault;
    struct Item {
        MeshRenderer* r;
        GpuMesh* mesh;
        float distance;
    };
    std::vector<Item> opaque, clear;
    for (Renderer* r : renderers_) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        if (!((cam.cullingMask >> (r->gameObject().layer() & 31)) & 1u)) continue;
        auto* filter = r->GetComponent<MeshFilter>();
        if (!filter) continue;
        if (!filter->mesh || !frustum.Visible(r->bounds())) continue;
        GpuMesh* g = Upload(filter->mesh);
        if (!g) continue;
        const Material& m = r->material ? *r->material : kDefault;
        float d = glm::length(r->transform().position() - camPos);
        (Transparent(m) ? clear : opaque).push_back({mr, g, d});
    }
    // Near to far for the opaque ones (hidden pixels are not shaded), far to near for blending.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::sort(clear.begin(), clear.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    auto draw = [&](const Item& it) {
        const Material& m = it.r->material ? *it.r->material : kDefault;
        LightSet lights = ChooseLights(*it.r, it.r->gameObject().layer());
        if (!use(std::clamp(int(m.look), 0, kLooks - 1), lights.pixel, lights.count - lights.pixel)) return;
        Program& p = *current;
        const glm::mat4& model = it.r->transform().localToWorldMatrix();
        glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(p.Loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform4fv(p.Loc("uColor"), 1, glm::value_ptr(m.color));
        glUniform3fv(p.Loc("uEmission"), 1, glm::value_ptr(m.emissionColor));
        glUniform1f(p.Loc("uSmooth"), m.smoothness);
        glUniform1f(p.Loc("uPattern"), m.patternScale);
        UploadLights(p, lights);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    };
    glDisable(GL_BLEND);
    for (const Item& it : opaque) draw(it);
    glDisable(GL_CULL_FACE);
    if (cam.clearFlags == Camera::ClearFlags::Skybox) {
        DrawSky(viewProj, cam);
        current = nullptr;
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : clear) draw(it);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::DrawLines(Camera& cam, const glm::mat4& viewProj) {
    std::vector<float> data;
    glm::vec3 camPos = cam.transform().position();
    for (Renderer* r : renderers_) {
        auto* line = dynamic_cast<LineRenderer*>(r);
        if (!line || line->positions.size() < 2) continue;
        if (!((cam.cullingMask >> (r->gameObject().layer() & 31)) & 1u)) continue;
        std::size_t count = line->positions.size();
        auto world = [&](std::size_t i) {
            return line->useWorldSpace ? line->positions[i] : line->transform().TransformPoint(line->positions[i]);
        };
        glm::vec4 tint = line->material ? line->material->color : glm::vec4(1);
        for (std::size_t i = 0; i + 1 < count; ++i) {
            glm::vec3 a = world(i), b = world(i + 1);
            float ta = float(i) / float(count - 1), tb = float(i + 1) / float(count - 1);
            float wa = glm::mix(line->startWidth, line->endWidth, ta) * 0.5f;
            float wb = glm::mix(line->startWidth, line->endWidth, tb) * 0.5f;
            glm::vec4 ca = glm::mix(line->startColor, line->endColor, ta) * tint;
            glm::vec4 cb = glm::mix(line->startColor, line->endColor, tb) * tint;
            // A ribbon facing the camera.
            glm::vec3 along = b - a;
            glm::vec3 side = glm::cross(along, camPos - (a + b) * 0.5f);
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            glm::vec3 q[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
            glm::vec4 c[4] = {ca, ca, cb, cb};
            for (int k : {0, 1, 2, 0, 2, 3})
                data.insert(data.end(), {q[k].x, q[k].y, q[k].z, c[k].x, c[k].y, c[k].z, c[k].w});
        }
    }
    if (data.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(color_.id);
    glUniformMatrix4fv(color_.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 7));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void SceneRenderer::PostProcess(const PostProcessing& settings, int width, int height) {
    const PostProcessing* post = &settings;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(emptyVao_);
    EnsureTarget(half_, width / 2, height / 2, false);
    EnsureTarget(blurA_, width / 4, height / 4, false);
    EnsureTarget(blurB_, width / 4, height / 4, false);

    // Bright parts at half size...
    glBindFramebuffer(GL_FRAMEBUFFER, half_.fbo);
    glViewport(0, 0, half_.width, half_.height);
    glUseProgram(bright_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glUniform1i(bright_.Loc("uScene"), 0);
    glUniform1f(bright_.Loc("uThreshold"), post->bloomThreshold);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // ...blurred twice each way at quarter size.
    glUseProgram(blur_.id);
    glUniform1i(blur_.Loc("uImage"), 0);
    glViewport(0, 0, blurA_.width, blurA_.height);
    unsigned src = half_.color;
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
        glBindTexture(GL_TEXTURE_2D, src);
        glUniform2f(blur_.Loc("uStep"), 1.0f / float(blurA_.width), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, blurB_.fbo);
        glBindTexture(GL_TEXTURE_2D, blurA_.color);
        glUniform2f(blur_.Loc("uStep"), 0, 1.0f / float(blurA_.height));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        src = blurB_.color;
    }
    // Tone-mapped composite to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(composite_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurB_.color);
    glUniform1i(composite_.Loc("uScene"), 0);
    glUniform1i(composite_.Loc("uBloom"), 1);
    glUniform1f(composite_.Loc("uIntensity"), post->bloomIntensity);
    glUniform1f(composite_.Loc("uExposure"), post->exposure);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace eng::gl
