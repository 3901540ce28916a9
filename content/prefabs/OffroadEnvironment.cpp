// "offroadenv": the country round the trails, created by the level controller at start in career
// and free roam alike. A belt of trees and boulders a little inside the ground's edge, standing on
// the relief, of the kinds the biome grows (pines and broadleaves in the meadow and the forest,
// scrub and boulders in the desert and the canyon), and the invisible walls at the edge that keep
// a truck from driving off the world. Everything here is solid scenery ("Enviroment"); the root
// carries the tag too, so a load dropped from a truck has a place to stay in the world.
#include <cmath>
#include <string>

#include "content/prefabs/Prefabs.h"
#include "content/prefabs/PropLooks.h"
#include "content/prefabs/Terrain.h"
#include "content/scenes/CareerLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"

namespace content {

namespace {

constexpr float kBeltRadius = 380;  // m from the centre to the tree belt
constexpr int kBeltTrees = 96;
constexpr float kRidgeRadius = 430;  // m; just inside the ground's edge, buried in the relief
constexpr int kRidges = 16;
constexpr glm::vec3 kRidgeSize{170, 40, 30};  // m: higher than a truck climbs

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

void BuildEnvironment(eng::GameObject& root) {
    root.setTag("Enviroment");
    const TerrainShape shape = ChosenTerrain();
    const BiomeStyle& style = StyleOf(shape.biome());
    const bool dry = shape.biome() == Biome::Desert || shape.biome() == Biome::Canyon;
    for (int i = 0; i < kBeltTrees; ++i) {
        const float a = 6.2831853f * (float(i) + Jitter(i, 1) * 0.6f) / float(kBeltTrees);
        const float r = kBeltRadius + (Jitter(i, 2) - 0.5f) * 40;
        glm::vec3 at{std::cos(a) * r, 0, std::sin(a) * r};
        at.y = shape.Height(at.x, at.z);
        const bool boulder = dry ? i % 3 != 0 : i % 4 == 3;
        if (boulder) {
            const float s = 2.5f + Jitter(i, 3) * 4;
            eng::GameObject& rock =
                Piece(root, "Boulder:" + std::to_string(i), at + glm::vec3(0, s * 0.3f, 0));
            PropCollider(rock, glm::vec3(s) * 0.8f, false, 0.8f);
            RockLook(rock, glm::vec3(s, s * 0.75f, s * 1.1f), style.rockColour, i);
        } else {
            const TreeKind kind = dry ? TreeKind::Scrub : (i % 3 == 1 ? TreeKind::Broadleaf : TreeKind::Pine);
            const float height = (dry ? 3 : 9) + Jitter(i, 4) * (dry ? 2 : 8);
            eng::GameObject& tree = Piece(root, "Tree:" + std::to_string(i), at);
            PropCollider(tree, {0.6f, height * 0.8f, 0.6f}, false, 0.8f).center = {0, height * 0.4f, 0};
            TreeLook(tree, kind, height, style.treeLeaves, i);
        }
    }
    // The world's edge: walls nobody sees, sunk in the relief that rises there.
    for (int i = 0; i < kRidges; ++i) {
        const float a = 6.2831853f * float(i) / float(kRidges);
        eng::GameObject& ridge =
            Piece(root, "Ridge:" + std::to_string(i),
                  {std::cos(a) * kRidgeRadius, kRidgeSize.y * 0.3f, std::sin(a) * kRidgeRadius});
        ridge.transform().setLocalRotation(eng::Transform::FromEuler({0, 90 - a * 57.29578f, 0}));
        PropCollider(ridge, kRidgeSize, false, 1.0f);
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
