#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/LightGlow.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
PerEngine<RenderEnvironment> g_environment;
struct QualityState {
    int level = QualitySettings::kHigh;
};
PerEngine<QualityState> g_quality;
// Pixel lights per object at low, medium and high; further lights (up to 8) are lit per vertex.
constexpr int kPixelLights[3] = {1, 2, 4};
// Further lights lit per vertex, diffuse only, at low, medium and high.
constexpr int kVertexLights[3] = {2, 4, 4};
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
int QualitySettings::pixelLightCount() {
    return kPixelLights[GetQualityLevel()];
}
int QualitySettings::vertexLightCount() {
    return kVertexLights[GetQualityLevel()];
}

void LightGlow::LateUpdate() {
    auto* r = GetComponent<Renderer>();
    if (!r) return;
    Light* l = light.get();
    bool on = l && l->isActiveAndEnabled();
    glm::vec3 e = on ? glm::vec3(l->color) * std::max(l->intensity, 0.0f) * gain : glm::vec3(0);
    Material& m = r->OwnMaterial();
    m.emissionColor = e;
}

}  // namespace eng
