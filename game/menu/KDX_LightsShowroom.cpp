/*
 * A repeating timer picks a random target colour, and Update eases the material towards it by a
 * fraction of the remaining gap.
 */
#include "game/menu/KDX_LightsShowroom.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
glm::vec4 Approach(const glm::vec4& c, const glm::vec3& target, float k) {
    return {c.x + (target.x - c.x) * k, c.y + (target.y - c.y) * k, c.z + (target.z - c.z) * k, 1.0f};
}

// Walks depth first and takes every descendant, but not the root itself.
void CollectLamps(eng::Transform& t, std::vector<eng::Ref<eng::GameObject>>& out) {
    for (eng::Transform* child : t.children()) {
        out.emplace_back(&child->gameObject());
        CollectLamps(*child, out);
    }
}
}  // namespace

void KDX_LightsShowroom::Start() {
    parentLights.clear();
    if (eng::GameObject* main = lightsMain.get()) CollectLamps(main->transform(), parentLights);
    lightColors_.assign(parentLights.size(), illuminMaterial.color);
    // The first pick comes after one full cycle; until then the target is black.
    InvokeRepeating(
        "PickColor", [this] { PickColor(); }, kCycleSeconds, kCycleSeconds);
}

void KDX_LightsShowroom::PickColor() {
    red = eng::Random::range(0.0f, 1.0f);
    green = eng::Random::range(0.0f, 1.0f);
    blue = eng::Random::range(0.0f, 1.0f);
}

void KDX_LightsShowroom::Update() {
    // A frame of 0.03 s gives 0.03 / 3 = 0.01, one percent of the gap. The clamp keeps a frame
    // longer than a cycle from overshooting.
    float k = std::clamp(eng::Time::deltaTime() / kCycleSeconds, 0.0f, 1.0f);
    glm::vec3 target = targetColor();
    illuminMaterial.color = Approach(illuminMaterial.color, target, k);
    illuminMaterial.emission = illuminMaterial.color;
    // Each lamp takes the material colour one step further along.
    glm::vec4 lamp = Approach(illuminMaterial.color, target, k);
    for (glm::vec4& c : lightColors_) c = lamp;
}
