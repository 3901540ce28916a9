#include "content/prefabs/Terrain.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {

using PT = eng::ProceduralTexture;

constexpr float kOuterStart = 380;    // m from the centre where the land rises towards the edge
constexpr float kOuterRise = 60;      // m it has risen by the edge of the drivable ground
constexpr float kFarEnd = 1700;       // m: the far hills end here, deep in the haze
constexpr float kFarHeight = 140;     // m of the far hills at their end
constexpr float kInnerStep = 6;       // m between mesh lines on the drivable ground
constexpr float kColliderStep = 5;    // m between the relief collider's samples
constexpr float kUnderBox = 0.05f;    // m the relief collider keeps below the box in the flat parts
constexpr float kTrackWidth = 4.5f;   // m of bare dirt along each route leg
constexpr float kLaneHalfWidth = 16;  // m either side of the open lane ahead of every start

const BiomeStyle kStyles[4] = {
    // Meadow: green swells under a clear blue sky.
    {{PT::Grass, PT::Dirt, PT::Rock, PT::Sand},
     {0.45f, 0.47f, 0.42f, 1},
     16,
     0.35f,
     false,
     false,
     {0.22f, 0.43f, 0.78f},
     {0.72f, 0.81f, 0.9f},
     {0.7f, 0.78f, 0.86f},
     0.0022f,
     0.45f,
     {0.42f, 0.5f, 0.6f},
     {0.18f, 0.38f, 0.16f, 1},
     {0.5f, 0.48f, 0.44f, 1}},
    // Forest: darker floor, taller wooded ridges, a hazier sky.
    {{PT::ForestFloor, PT::Dirt, PT::Rock, PT::Grass},
     {0.45f, 0.45f, 0.42f, 1},
     22,
     0.6f,
     false,
     false,
     {0.3f, 0.46f, 0.7f},
     {0.68f, 0.76f, 0.8f},
     {0.62f, 0.7f, 0.72f},
     0.0032f,
     0.6f,
     {0.3f, 0.4f, 0.38f},
     {0.12f, 0.3f, 0.14f, 1},
     {0.45f, 0.45f, 0.42f, 1}},
    // Desert: dunes and pale sand under a hot white sky.
    {{PT::Sand, PT::Dirt, PT::Rock, PT::Sand},
     {0.47f, 0.45f, 0.42f, 1},
     14,
     0.2f,
     false,
     true,
     {0.3f, 0.5f, 0.8f},
     {0.9f, 0.86f, 0.76f},
     {0.88f, 0.82f, 0.7f},
     0.0026f,
     0.15f,
     {0.72f, 0.6f, 0.5f},
     {0.42f, 0.5f, 0.25f, 1},
     {0.72f, 0.6f, 0.45f, 1}},
    // Canyon: red dust floors between mesas with banded rock walls.
    {{PT::RedSand, PT::Dirt, PT::RedRock, PT::RedSand},
     {0.46f, 0.44f, 0.42f, 1},
     34,
     0.4f,
     true,
     false,
     {0.26f, 0.46f, 0.78f},
     {0.86f, 0.74f, 0.64f},
     {0.8f, 0.62f, 0.5f},
     0.0015f,
     0.25f,
     {0.6f, 0.34f, 0.24f},
     {0.35f, 0.42f, 0.2f, 1},
     {0.66f, 0.38f, 0.24f, 1}},
};

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Smooth noise over the world, about 0..1.
float Fbm(float x, float z, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * stb_perlin_noise3_seed(x, z, float(seed) * 3.1f, 0, 0, 0, seed);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm * 0.5f + 0.5f;
}

// Distance from a point to a rotated rectangle (0 inside).
float DistanceTo(const FlatArea& a, glm::vec2 p) {
    glm::vec2 d = p - a.centre;
    float c = std::cos(a.yaw), s = std::sin(a.yaw);
    glm::vec2 local{d.x * c - d.y * s, d.x * s + d.y * c};
    glm::vec2 out = glm::max(glm::abs(local) - a.halfSize, glm::vec2(0));
    return glm::length(out);
}

glm::vec2 Rotate(glm::vec2 v, float yaw) {
    // The game's yaw turns +z towards +x.
    float c = std::cos(yaw), s = std::sin(yaw);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// The mesh lines along one axis: close together on the drivable ground, ever wider beyond it.
std::vector<float> Lines() {
    std::vector<float> outer;
    for (float x = TerrainShape::kGroundHalf + 25, step = 25; x < kFarEnd; step *= 1.3f, x += step)
        outer.push_back(x);
    outer.push_back(kFarEnd);
    std::vector<float> lines;
    for (auto it = outer.rbegin(); it != outer.rend(); ++it) lines.push_back(-*it);
    for (float x = -TerrainShape::kGroundHalf; x <= TerrainShape::kGroundHalf + 1e-3f; x += kInnerStep)
        lines.push_back(x);
    for (float x : outer) lines.push_back(x);
    return lines;
}

}  // namespace

Biome BiomeFromName(const std::string& name) {
    if (name == "forest") return Biome::Forest;
    if (name == "desert") return Biome::Desert;
    if (name == "canyon") return Biome::Canyon;
    return Biome::Meadow;
}

const BiomeStyle& StyleOf(Biome biome) {
    return kStyles[int(biome)];
}

Biome ChosenBiome() {
    std::optional<CareerLevel> level;
    if (eng::Prefs::getInt(keys::kModeSelection) == 0)
        level = FindFreeRoamMap(eng::Prefs::getInt(keys::kFreeModes));
    else
        level = FindCareerLevel(eng::Prefs::getInt(keys::kLevelIndex));
    return level ? BiomeFromName(level->biome) : Biome::Meadow;
}

void AddFlatAreas(const CareerLevel& level, glm::vec3 spawn, float spawnYaw, std::vector<FlatArea>& out) {
    glm::vec2 origin{spawn.x, spawn.z};
    auto place = [&](glm::vec2 local) { return origin + Rotate(local, spawnYaw); };
    for (const CareerProp& p : level.props) {
        // A piece may lean or turn: its footprint is taken at its widest.
        float reach = std::max(p.size.x, p.size.z) * (p.yaw != 0 || p.pitch != 0 ? 0.75f : 0.5f);
        glm::vec2 half = p.yaw != 0 || p.pitch != 0 ? glm::vec2(reach) : glm::vec2(p.size.x, p.size.z) * 0.5f;
        out.push_back({place({p.position.x, p.position.z}), half + glm::vec2(TerrainShape::kFlatMargin),
                       spawnYaw, false, TerrainShape::kFlatMargin});
    }
    glm::vec2 from{0, 0};
    for (const RouteLeg& leg : level.route) {
        glm::vec2 a = place(from), b = place(leg.to);
        glm::vec2 d = b - a;
        float len = glm::length(d);
        float yaw = len > 1e-3f ? std::atan2(d.x, d.y) : 0;
        // Half a track wide plus the margin, the length of the leg.
        out.push_back({(a + b) * 0.5f,
                       {kTrackWidth * 0.5f + TerrainShape::kFlatMargin, len * 0.5f},
                       yaw,
                       true,
                       TerrainShape::kFlatMargin});
        from = leg.to;
    }
    out.push_back({origin, glm::vec2(TerrainShape::kFlatMargin + 6), 0});  // the start
}

TerrainShape ChosenTerrain(const std::vector<glm::vec3>& spawnPoints) {
    std::vector<FlatArea> flats;
    auto lay = [&](const std::optional<CareerLevel>& level, int point) {
        if (!level || point < 0 || point >= int(spawnPoints.size())) return;
        AddFlatAreas(*level, spawnPoints[std::size_t(point)], 0, flats);  // spawn points face +z
    };
    if (eng::Prefs::getInt(keys::kModeSelection) == 0) {
        for (int m = 0; m < int(std::size(KDX_GameplayHandler::kFreeRoamSpawnPoints)); ++m)
            lay(FindFreeRoamMap(m), KDX_GameplayHandler::kFreeRoamSpawnPoints[m]);
    } else {
        const int index = eng::Prefs::getInt(keys::kLevelIndex);
        lay(FindCareerLevel(index), index);
    }
    // Every start faces +z with open ground ahead of it: a level lane from it to the far side.
    for (const glm::vec3& p : spawnPoints) {
        const float end = kOuterStart - 20;
        if (p.z >= end) continue;
        flats.push_back({{p.x, (p.z + end) * 0.5f - 5}, {kLaneHalfWidth, (end - p.z) * 0.5f + 5}, 0});
    }
    return TerrainShape(ChosenBiome(), std::move(flats));
}

TerrainShape ChosenTerrain() {
    std::vector<glm::vec3> points;
    if (KDX_GameplayHandler* match = KDX_GameplayHandler::Instance())
        for (const eng::Ref<eng::Transform>& t : match->spawnPoint)
            if (t) points.push_back(t->position());
    return ChosenTerrain(points);
}

TerrainShape::TerrainShape(Biome biome, std::vector<FlatArea> flats)
    : biome_(biome), flats_(std::move(flats)) {}

float TerrainShape::Openness(float x, float z) const {
    float d = 1e9f;
    for (const FlatArea& a : flats_) d = std::min(d, DistanceTo(a, {x, z}));
    return Smooth(0, kRise, d);
}

float TerrainShape::Track(float x, float z) const {
    float d = 1e9f;
    for (const FlatArea& a : flats_) {
        if (!a.track) continue;
        FlatArea line = a;
        line.halfSize.x -= a.margin;
        d = std::min(d, DistanceTo(line, {x, z}));
    }
    return 1 - Smooth(0, 3, d);
}

float TerrainShape::Relief(float x, float z) const {
    const BiomeStyle& s = StyleOf(biome_);
    float h = 0;
    if (s.dunes) {
        // Long crests across the wind, wandering with the noise.
        float wander = Fbm(x / 300, z / 300, 2, 3) * 60;
        float crest = 1 - std::abs(std::sin((x * 0.8f + z * 0.6f + wander) / 50));
        h = std::pow(crest, 1.6f) * (0.55f + 0.45f * Fbm(x / 160, z / 160, 3, 4));
    } else if (s.terraces) {
        // Mesas: wide flat tops with walls between, in two steps.
        float n = Fbm(x / 170, z / 170, 4, 5);
        h = Smooth(0.46f, 0.52f, n) * 0.6f + Smooth(0.6f, 0.65f, n) * 0.4f;
    } else {
        float n = Fbm(x / 200, z / 200, 3 + int(s.roughness * 3), biome_ == Biome::Forest ? 6 : 7);
        h = Smooth(0.3f, 0.85f, n);
    }
    return h * s.relief;
}

float TerrainShape::Height(float x, float z) const {
    float r = std::hypot(x, z);
    float outer = Smooth(kOuterStart, kGroundHalf + 20, r) * kOuterRise;
    if (r > kGroundHalf)
        outer += Smooth(kGroundHalf, kFarEnd, r) * kFarHeight * (0.4f + 0.6f * Fbm(x / 400, z / 400, 3, 8));
    float open = Openness(x, z);
    if (open <= 0) return 0;
    return (Relief(x, z) + outer) * open;
}

void BuildTerrain(eng::GameObject& ground, const TerrainShape& shape, bool night) {
    const BiomeStyle& style = StyleOf(shape.biome());
    const std::vector<float> lines = Lines();
    const auto n = std::uint32_t(lines.size());
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Terrain";
    mesh->vertices.reserve(std::size_t(n) * n);
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            float x = lines[i], z = lines[j];
            mesh->vertices.push_back({x, shape.Height(x, z), z});
            mesh->uv.push_back({x * 0.1f, z * 0.1f});
        }
    for (std::uint32_t j = 0; j + 1 < n; ++j)
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            std::uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
        }
    mesh->RecalculateNormals();
    // The layers painted per vertex: bare dirt along the routes, rock on the steep and the high,
    // sand (or the biome's fourth layer) in the hollows, grass the rest.
    mesh->splat.reserve(mesh->vertices.size());
    for (std::size_t k = 0; k < mesh->vertices.size(); ++k) {
        const glm::vec3 v = mesh->vertices[k];
        float steep = Smooth(0.9f, 0.7f, mesh->normals[k].y);
        float high = Smooth(style.relief * 0.7f, style.relief * 1.6f + 20, v.y);
        float rock = std::max(steep, high * 0.7f);
        float track = shape.Track(v.x, v.z);
        float patch = Smooth(0.55f, 0.75f, Fbm(v.x / 35, v.z / 35, 2, 9));
        float dirt = std::max(track * 0.85f, patch * 0.5f) * (1 - rock);
        float hollow = Smooth(0.6f, 0.8f, Fbm(v.x / 60 + 7, v.z / 60, 2, 10)) * (1 - rock) * (1 - dirt);
        mesh->splat.push_back({std::max(0.0f, 1 - rock - dirt - hollow), dirt, rock, hollow});
    }
    mesh->RecalculateBounds();
    ground.AddComponent<eng::MeshFilter>().mesh = mesh;
    auto material = eng::Material::Make("Terrain", eng::MaterialLook::Terrain, style.groundTint);
    for (int i = 0; i < 4; ++i) material->layers[std::size_t(i)] = eng::Texture::Procedural(style.layers[i]);
    auto& renderer = ground.AddComponent<eng::MeshRenderer>();
    renderer.material = material;
    renderer.castShadows = true;

    // The relief's collider: a grid over the drivable ground, kept just under the flat box.
    eng::GameObject& relief = ground.scene().CreateGameObject("TerrainRelief");
    relief.setTag("OffRoad");
    relief.transform().SetParent(&ground.transform(), false);
    relief.transform().setLocalPosition({-TerrainShape::kGroundHalf, 0, -TerrainShape::kGroundHalf});
    auto& collider = relief.AddComponent<eng::TerrainCollider>();
    const int samples = int(2 * TerrainShape::kGroundHalf / kColliderStep) + 1;
    collider.resolutionX = collider.resolutionZ = samples;
    collider.size = glm::vec2(2 * TerrainShape::kGroundHalf);
    collider.friction = 1.0f;
    collider.heights.resize(std::size_t(samples) * std::size_t(samples));
    for (int j = 0; j < samples; ++j)
        for (int i = 0; i < samples; ++i) {
            float x = -TerrainShape::kGroundHalf + float(i) * kColliderStep;
            float z = -TerrainShape::kGroundHalf + float(j) * kColliderStep;
            collider.heights[std::size_t(j * samples + i)] = shape.Height(x, z) - kUnderBox;
        }

    if (night) return;  // the night scene keeps its own dark sky
    eng::RenderEnvironment& env = eng::RenderSettings::current();
    env.skyTopColor = style.skyTop;
    env.skyHorizonColor = style.skyHorizon;
    env.fog = true;
    env.fogMode = eng::RenderEnvironment::FogMode::ExponentialSquared;
    env.fogColor = style.fog;
    env.fogDensity = style.fogDensity;
    env.cloudCover = style.cloudCover;
    env.mountainColor = style.mountains;
    env.mountainHeight = 0.06f;
}

}  // namespace content
