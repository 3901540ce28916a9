#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/LightGlow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
PerEngine<RenderEnvironment> g_environment;
struct QualityState {
    int level = QualitySettings::kHigh;
};
PerEngine<QualityState> g_quality;
// Low is a phone without a fast GPU: the 3D picture at half the window's size in 2x2 blocks
// (stretching it smoothly costs as much again as the blocks), one pixel light,
// blob shadows, a short view hidden by the fog, a quarter of the particles, flat surfaces and the
// ground's layers by colour under one texture's grain. Medium draws at 0.6 of the window with a
// small filtered shadow map that the ground receives but does not cast into, grass and dirt
// textured, and gives rock, bark and paint their relief; high draws at full size, doubles the
// map, blends every ground layer's texture and adds the finer scale of the relief. Most of a
// frame on a software rasteriser is shading pixels: the picture's size is the largest saving.
const QualityProfile kProfiles[3] = {
    {.renderScale = 0.5f,
     .smoothUpscale = false,
     .pixelLights = 1,
     .vertexLights = 2,
     .shadowMapSize = 0,
     .shadowTaps = 0,
     .shadowDistance = 0,
     .groundCastsShadows = false,
     .drawDistance = 320,
     .lodReach = 0.4f,
     .particleBudget = 0.25f,
     .clouds = false,
     .terrainDetail = false,
     .groundLayers = 1,
     .surfaceDetail = 0,
     .postProcessing = false},
    {.renderScale = 0.6f,
     .pixelLights = 2,
     .vertexLights = 4,
     .shadowMapSize = 1024,
     .shadowTaps = 4,
     .shadowDistance = 50,
     .groundCastsShadows = false,
     .drawDistance = 700,
     .lodReach = 0.7f,
     .particleBudget = 0.6f,
     .clouds = true,
     .terrainDetail = false,
     .groundLayers = 2,
     .surfaceDetail = 1,
     .postProcessing = false},
    {.renderScale = 1,
     .pixelLights = 4,
     .vertexLights = 4,
     .shadowMapSize = 2048,
     .shadowTaps = 9,
     .shadowDistance = 70,
     .drawDistance = 1500,
     .particleBudget = 1,
     .clouds = true,
     .terrainDetail = true,
     .groundLayers = 4,
     .surfaceDetail = 2,
     .postProcessing = true},
};
}  // namespace

RenderEnvironment& RenderSettings::current() {
    return g_environment.get();
}
void RenderSettings::Reset() {
    g_environment.get() = RenderEnvironment{};
}

int QualitySettings::GetQualityLevel() {
    return g_quality->level;
}
void QualitySettings::SetQualityLevel(int level, bool) {
    g_quality->level = std::clamp(level, kLow, kHigh);
}
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}
const QualityProfile& QualitySettings::ProfileOf(int level) {
    return kProfiles[std::clamp(level, kLow, kHigh)];
}
int QualitySettings::LevelFromName(const std::string& name) {
    std::string n;
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    if (n == "low" || n == "0") return kLow;
    if (n == "medium" || n == "1") return kMedium;
    if (n == "high" || n == "2") return kHigh;
    return -1;
}

void LightGlow::LateUpdate() {
    if (!renderer_) renderer_ = GetComponent<Renderer>();
    Renderer* r = renderer_.get();
    if (!r) return;
    Light* l = light.get();
    // A light on this object is as active as this component, which is running.
    const bool on = l && (&l->gameObject() == &gameObject() ? l->enabled() : l->isActiveAndEnabled());
    const glm::vec3 e = on ? glm::vec3(l->color) * std::max(l->intensity, 0.0f) * gain : glm::vec3(0);
    if (written_ && written_ == r->material.get() && e == emission_) return;
    Material& m = r->OwnMaterial();
    m.emissionColor = e;
    written_ = &m;
    emission_ = e;
}

}  // namespace eng
