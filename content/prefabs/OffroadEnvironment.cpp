// "offroadenv": the country round the trails, created by the level controller at start in career
// and free roam alike. A belt of pines and boulders a little inside the ground's edge, and low
// ridges beyond it that close the view. Everything here is solid scenery ("Enviroment"); the root
// carries the tag too, so a load dropped from a truck has a place to stay in the world.
#include <cmath>
#include <string>

#include "content/prefabs/Prefabs.h"
#include "content/scenes/CareerLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace content {

namespace {

constexpr float kBeltRadius = 380;  // m from the centre to the tree belt
constexpr int kBeltPines = 72;
constexpr float kRidgeRadius = 430;  // m; just inside the ground's edge
constexpr int kRidges = 16;

// A fixed scatter, the same on every run: the belt is scenery, not a game of chance.
float Jitter(int i, int salt) {
    const float v = std::sin(float(i * 127 + salt * 311) * 12.9898f) * 43758.547f;
    return v - std::floor(v);  // 0..1
}

eng::GameObject& Piece(eng::GameObject& parent, const std::string& name, glm::vec3 at) {
    eng::GameObject& go = parent.scene().CreateGameObject(name);
    go.setTag("Enviroment");
    go.transform().SetParent(&parent.transform(), false);
    go.transform().setLocalPosition(at);
    return go;
}

void Pine(eng::GameObject& parent, int i, glm::vec3 at, float height) {
    eng::GameObject& trunk = Piece(parent, "Pine:" + std::to_string(i), at + glm::vec3(0, height * 0.2f, 0));
    const glm::vec3 trunkSize{0.6f, height * 0.4f, 0.6f};
    PropCollider(trunk, trunkSize, false);
    PropLook(trunk, trunkSize, {0.36f, 0.25f, 0.16f, 1}, eng::MaterialLook::Plain);
    eng::GameObject& crown = Piece(trunk, "crown", {0, height * 0.45f, 0});
    PropLook(crown, {height * 0.35f, height * 0.6f, height * 0.35f}, {0.16f, 0.34f, 0.18f, 1},
             eng::MaterialLook::Plain);
}

void BuildEnvironment(eng::GameObject& root) {
    root.setTag("Enviroment");
    for (int i = 0; i < kBeltPines; ++i) {
        const float a = 6.2831853f * (float(i) + Jitter(i, 1) * 0.6f) / float(kBeltPines);
        const float r = kBeltRadius + (Jitter(i, 2) - 0.5f) * 30;
        const glm::vec3 at{std::cos(a) * r, 0, std::sin(a) * r};
        if (i % 4 == 3) {
            const float s = 2.5f + Jitter(i, 3) * 3;
            eng::GameObject& boulder = Piece(root, "Boulder:" + std::to_string(i), at + glm::vec3(0, s * 0.4f, 0));
            PropCollider(boulder, glm::vec3(s), false, 0.8f);
            PropLook(boulder, glm::vec3(s), {0.46f, 0.44f, 0.4f, 1}, eng::MaterialLook::Plain);
        } else {
            Pine(root, i, at, 9 + Jitter(i, 4) * 7);
        }
    }
    for (int i = 0; i < kRidges; ++i) {
        const float a = 6.2831853f * float(i) / float(kRidges);
        const float height = 14 + Jitter(i, 5) * 18;
        const glm::vec3 size{170, height, 30};
        eng::GameObject& ridge =
            Piece(root, "Ridge:" + std::to_string(i), {std::cos(a) * kRidgeRadius, height * 0.3f, std::sin(a) * kRidgeRadius});
        ridge.transform().setLocalRotation(eng::Transform::FromEuler({0, 90 - a * 57.29578f, 0}));
        PropCollider(ridge, size, false, 1.0f);
        PropLook(ridge, size, {0.4f, 0.42f, 0.3f, 1}, eng::MaterialLook::Terrain);
    }
}

}  // namespace

eng::PrefabRef OffroadEnvironmentPrefab() {
    eng::Engine& engine = eng::Engine::Current();
    if (eng::PrefabRef known = engine.FindPrefab(kOffroadEnvironmentName)) return known;
    eng::PrefabRef prefab = eng::MakePrefab(kOffroadEnvironmentName, BuildEnvironment);
    engine.RegisterPrefab(prefab);
    return prefab;
}

}  // namespace content
