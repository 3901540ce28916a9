// "offroadenv": the country round the trails, created by the level controller at start in career
// and free roam alike. A belt of trees and boulders a little inside the ground's edge, standing on
// the relief, of the kinds the biome grows (pines and broadleaves in the meadow and the forest,
// scrub and boulders in the desert and the canyon), and the invisible walls at the edge that keep
// a truck from driving off the world. Everything here is solid scenery ("Enviroment"); the root
// carries the tag too, so a load dropped from a truck has a place to stay in the world.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/prefabs/Prefabs.h"
#include "content/prefabs/PropLooks.h"
#include "content/prefabs/Terrain.h"
#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
#include "content/scenes/LevelFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {

constexpr float kBeltRadius = 380;  // m from the centre to the tree belt
constexpr int kBeltTrees = 96;
constexpr float kRidgeRadius = 430;  // m; just inside the ground's edge, buried in the relief
constexpr int kRidges = 16;
constexpr glm::vec3 kRidgeSize{170, 40, 30};  // m: higher than a truck climbs
// A split-rail fence either side of the start and a trail sign beside it: the first things a
// player sees past the truck. Sections that would cross a route or touch a level piece are left
// out, so nothing the level drives meets them.
constexpr float kFenceOffset = 11;               // m either side of the start
constexpr float kFenceFrom = -6, kFenceTo = 34;  // m behind and ahead of the start
constexpr const char* kUnseenHint = "hint";
constexpr float kClearOfPieces = 3;  // m between a fence and a level piece
// Where the sign may stand from the start, the first clear place taken.
constexpr glm::vec2 kSignPlaces[] = {{-7.5f, 14}, {7.5f, 14}, {-7.5f, 26}, {7.5f, 26}, {-13, 4}, {13, 4}};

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

// The start in play and the level laid out on it, if there is one.
struct PlayedStart {
    glm::vec3 at;
    std::optional<CareerLevel> level;
};

std::optional<PlayedStart> FindPlayedStart() {
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!match) return std::nullopt;
    int index = match->position;
    std::optional<CareerLevel> level;
    if (eng::Prefs::getInt(keys::kModeSelection) == 0) {
        const int map = eng::Prefs::getInt(keys::kFreeModes);
        if (map < 0 || map >= int(std::size(KDX_GameplayHandler::kFreeRoamSpawnPoints))) return std::nullopt;
        index = KDX_GameplayHandler::kFreeRoamSpawnPoints[map];
        level = FindFreeRoamMap(map);
    } else {
        level = FindCareerLevel(eng::Prefs::getInt(keys::kLevelIndex));
    }
    if (index < 0 || index >= int(match->spawnPoint.size()) || !match->spawnPoint[std::size_t(index)])
        return std::nullopt;
    return PlayedStart{match->spawnPoint[std::size_t(index)]->position(), std::move(level)};
}

void BuildStartScenery(eng::GameObject& root, const TerrainShape& shape) {
    const std::optional<PlayedStart> start = FindPlayedStart();
    if (!start) return;
    const StartScenery plan = PlanStartScenery(shape, start->at, start->level ? &*start->level : nullptr);
    auto ground = [&](glm::vec2 p) { return glm::vec3(p.x, shape.Height(p.x, p.y), p.y); };
    int n = 0;
    for (const glm::vec2& at : plan.fences) {
        eng::GameObject& fence = Piece(root, "Fence:" + std::to_string(n), ground(at));
        fence.transform().setLocalRotation(eng::Transform::FromEuler({0, 90, 0}));  // runs along z
        PropCollider(fence, {StartScenery::kFenceSection, 1.2f, 0.3f}, false, 0.8f).center = {0, 0.6f, 0};
        FenceLook(fence, StartScenery::kFenceSection, n++);
    }
    if (!plan.hasSign) return;
    eng::GameObject& sign = Piece(root, "TrailSign", ground(plan.sign));
    PropCollider(sign, {0.25f, 2.8f, 0.25f}, false, 0.8f).center = {0, 1.4f, 0};
    SignLook(sign, plan.signPointsRight);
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
    BuildStartScenery(root, shape);
}

// True when a point (from the start) is clear of the routes and of every piece of the level.
bool ClearOfLevel(const TerrainShape& shape, glm::vec3 start, const CareerLevel* level, glm::vec2 local) {
    const glm::vec2 world = glm::vec2(start.x, start.z) + local;
    for (float across : {-2.0f, 0.0f, 2.0f})
        if (shape.Track(world.x + across, world.y) > 0) return false;
    if (!level) return true;
    for (const CareerProp& p : level->props) {
        if (p.kind == kUnseenHint) continue;  // an unseen trigger across the trail: a fence may cross its end
        const float reach = std::max(p.size.x, p.size.z) * 0.75f + kClearOfPieces;
        if (glm::length(glm::vec2(p.position.x, p.position.z) - local) < reach) return false;
    }
    return true;
}

}  // namespace

StartScenery PlanStartScenery(const TerrainShape& shape, glm::vec3 start, const CareerLevel* level) {
    StartScenery plan;
    const glm::vec2 origin{start.x, start.z};
    auto clear = [&](glm::vec2 local) { return ClearOfLevel(shape, start, level, local); };
    for (float side : {-1.0f, 1.0f})
        for (float z = kFenceFrom; z + StartScenery::kFenceSection <= kFenceTo + 1e-3f;
             z += StartScenery::kFenceSection) {
            const glm::vec2 a{side * kFenceOffset, z},
                b{side * kFenceOffset, z + StartScenery::kFenceSection};
            if (clear(a) && clear(b) && clear((a + b) * 0.5f)) plan.fences.push_back(origin + (a + b) * 0.5f);
        }
    for (const glm::vec2& place : kSignPlaces)
        if (clear(place)) {
            plan.hasSign = true;
            plan.sign = origin + place;
            break;
        }
    // The arrow points the way the route turns first, to the right if it has none.
    if (level && !level->route.empty()) plan.signPointsRight = level->route.front().to.x >= 0;
    return plan;
}

eng::PrefabRef OffroadEnvironmentPrefab() {
    eng::Engine& engine = eng::Engine::Current();
    if (eng::PrefabRef known = engine.FindPrefab(kOffroadEnvironmentName)) return known;
    eng::PrefabRef prefab = eng::MakePrefab(kOffroadEnvironmentName, BuildEnvironment);
    engine.RegisterPrefab(prefab);
    return prefab;
}

}  // namespace content
