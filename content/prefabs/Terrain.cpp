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
#include "engine/render/LodGroup.h"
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
constexpr int kTileCells = 30;        // mesh cells along a side of a ground tile: 180 m
// The levels of detail of a tile: every mesh line, every second, every fourth (on the drivable
// ground; the far hills' lines are wide apart already and all kept).
constexpr int kLodSteps[] = {1, 2, 4};
// m from the camera within which a tile draws its finer levels, at high quality (shorter at the
// cheaper levels): up close every line, the middle distance every second.
constexpr float kLodReach[] = {140, 360};
constexpr float kSkirtSlack = 0.3f;  // m a tile's skirt reaches below the widest gap it may close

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

namespace {

// The ground's look, worked out once over the whole grid: points, smooth normals and painted
// layers. Every tile copies its points from here, so where tiles meet they share the same
// heights, normals and paint exactly.
struct GroundGrid {
    std::vector<float> lines;  // the mesh lines, the same along x and z
    std::size_t n = 0;
    std::shared_ptr<eng::Mesh> mesh;  // the whole grid (points, normals, uv, splat), never drawn
    std::size_t at(std::size_t i, std::size_t j) const { return j * n + i; }
    float height(std::size_t i, std::size_t j) const { return mesh->vertices[at(i, j)].y; }
};

GroundGrid PaintedGrid(const TerrainShape& shape) {
    const BiomeStyle& style = StyleOf(shape.biome());
    GroundGrid g;
    g.lines = Lines();
    g.n = g.lines.size();
    const auto n = std::uint32_t(g.n);
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->vertices.reserve(std::size_t(n) * n);
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            float x = g.lines[i], z = g.lines[j];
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
    g.mesh = std::move(mesh);
    return g;
}

// A tile's stretch of grid lines along one axis: lines first..last. On the far hills the lines
// are wide apart already, so every level of detail keeps them all.
struct Span {
    std::size_t first, last;
    bool far;
};

// A tile: its spans along x and z, and whether it has coarser levels.
struct Tile {
    Span x, z;
    bool coarser;
};

// The drivable ground in square tiles that draw coarser with distance; the far hills round it
// in one tile a side and one a corner, every line kept (they are wide apart there already, and
// each side meets its row of tiles point for point at their finest).
std::vector<Tile> Tiles(const GroundGrid& g) {
    std::size_t inner = 0;
    while (inner < g.n && g.lines[inner] < -TerrainShape::kGroundHalf - 1e-3f) ++inner;
    const std::size_t innerEnd = g.n - 1 - inner;  // the far hills mirror on the other side
    std::vector<Span> spans;
    for (std::size_t a = inner; a < innerEnd; a += std::size_t(kTileCells))
        spans.push_back({a, std::min(a + std::size_t(kTileCells), innerEnd), false});
    std::vector<Tile> tiles;
    for (const Span& z : spans)
        for (const Span& x : spans) tiles.push_back({x, z, true});
    if (inner == 0) return tiles;
    const Span ring[3] = {{0, inner, true}, {inner, innerEnd, true}, {innerEnd, g.n - 1, true}};
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || z != 1) tiles.push_back({ring[x], ring[z], false});
    return tiles;
}

// The lines of a span a level of detail keeps: every `step`th and the last.
std::vector<std::size_t> Kept(const Span& s, int step) {
    const std::size_t by = s.far ? 1 : std::size_t(step);
    std::vector<std::size_t> out;
    for (std::size_t k = s.first; k < s.last; k += by) out.push_back(k);
    out.push_back(s.last);
    return out;
}

// The most a level's straight edge along kept lines strays from the full grid's edge, over the
// four edges of a tile: two tiles drawn at different levels open a gap of at most their sum.
float EdgeStray(const GroundGrid& g, const Span& sx, const Span& sz, int step) {
    float worst = 0;
    auto along = [&](const Span& s, auto height) {
        const std::vector<std::size_t> kept = Kept(s, step);
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const std::size_t a = kept[k], b = kept[k + 1];
            for (std::size_t m = a + 1; m < b; ++m) {
                const float t = (g.lines[m] - g.lines[a]) / (g.lines[b] - g.lines[a]);
                worst = std::max(worst, std::abs(height(m) - glm::mix(height(a), height(b), t)));
            }
        }
    };
    for (std::size_t j : {sz.first, sz.last}) along(sx, [&](std::size_t i) { return g.height(i, j); });
    for (std::size_t i : {sx.first, sx.last}) along(sz, [&](std::size_t j) { return g.height(i, j); });
    return worst;
}

// The middle of a tile in x and z: its object stands there, so the renderer orders the tiles
// near to far like everything else (what is hidden behind a near hill is then not shaded).
glm::vec3 TileMiddle(const GroundGrid& g, const Span& sx, const Span& sz) {
    return {(g.lines[sx.first] + g.lines[sx.last]) * 0.5f, 0, (g.lines[sz.first] + g.lines[sz.last]) * 0.5f};
}

// One level of a tile, about its middle: the kept lines' points copied from the grid, and a
// skirt hanging from every edge shared with another tile, `skirt` metres deep (left, right,
// near, far), facing out and shaded like the ground at its top, so that a neighbour drawn at
// another level shows no gap between them.
std::shared_ptr<eng::Mesh> TileMesh(const GroundGrid& g, const Span& sx, const Span& sz, int step,
                                    const float skirt[4]) {
    const std::vector<std::size_t> xs = Kept(sx, step), zs = Kept(sz, step);
    const auto nx = std::uint32_t(xs.size()), nz = std::uint32_t(zs.size());
    const glm::vec3 middle = TileMiddle(g, sx, sz);
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Terrain";
    const eng::Mesh& src = *g.mesh;
    auto copy = [&](std::size_t from, float drop) {
        mesh->vertices.push_back(src.vertices[from] - middle - glm::vec3(0, drop, 0));
        mesh->normals.push_back(src.normals[from]);
        mesh->uv.push_back(src.uv[from]);
        mesh->splat.push_back(src.splat[from]);
        return std::uint32_t(mesh->vertices.size() - 1);
    };
    for (std::size_t j : zs)
        for (std::size_t i : xs) copy(g.at(i, j), 0);
    for (std::uint32_t j = 0; j + 1 < nz; ++j)
        for (std::uint32_t i = 0; i + 1 < nx; ++i) {
            std::uint32_t a = j * nx + i, b = a + 1, c = a + nx, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
        }
    // The edges as runs of the tile's own points, with the way out of the tile.
    struct Edge {
        std::vector<std::uint32_t> points;
        glm::vec3 out;
        bool shared;
    };
    Edge edges[4] = {{{}, {-1, 0, 0}, sx.first > 0},
                     {{}, {1, 0, 0}, sx.last < g.n - 1},
                     {{}, {0, 0, -1}, sz.first > 0},
                     {{}, {0, 0, 1}, sz.last < g.n - 1}};
    for (std::uint32_t j = 0; j < nz; ++j) {
        edges[0].points.push_back(j * nx);
        edges[1].points.push_back(j * nx + nx - 1);
    }
    for (std::uint32_t i = 0; i < nx; ++i) {
        edges[2].points.push_back(i);
        edges[3].points.push_back((nz - 1) * nx + i);
    }
    for (int e = 0; e < 4; ++e) {
        if (!edges[e].shared) continue;
        const std::vector<std::uint32_t>& top = edges[e].points;
        std::vector<std::uint32_t> bottom;
        for (std::uint32_t t : top) {
            const std::size_t from = g.at(xs[t % nx], zs[t / nx]);
            bottom.push_back(copy(from, skirt[e]));
        }
        for (std::size_t k = 0; k + 1 < top.size(); ++k) {
            std::uint32_t p = top[k], q = top[k + 1], pb = bottom[k], qb = bottom[k + 1];
            // Front faces wind so that their normal (the cross product of the first two sides)
            // points out of the tile.
            const glm::vec3 side = mesh->vertices[q] - mesh->vertices[p];
            if (glm::dot(glm::cross(side, mesh->vertices[qb] - mesh->vertices[p]), edges[e].out) < 0)
                std::swap(p, q), std::swap(pb, qb);
            mesh->indices.insert(mesh->indices.end(), {p, q, qb, p, qb, pb});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

void BuildTerrain(eng::GameObject& ground, const TerrainShape& shape, bool night) {
    const BiomeStyle& style = StyleOf(shape.biome());
    const GroundGrid grid = PaintedGrid(shape);
    auto material = eng::Material::Make("Terrain", eng::MaterialLook::Terrain, style.groundTint);
    for (int i = 0; i < 4; ++i) material->layers[std::size_t(i)] = eng::Texture::Procedural(style.layers[i]);

    // The render mesh in tiles, each its own renderer with its own box: the renderer leaves out
    // the tiles behind the camera, beyond the draw distance and outside the shadow map, and each
    // tile draws coarser the further it is from the camera.
    auto& lod = ground.AddComponent<eng::LodGroup>();
    lod.reach.assign(std::begin(kLodReach), std::end(kLodReach));
    const std::vector<Tile> tiles = Tiles(grid);
    std::vector<float> stray(tiles.size(), 0);
    for (std::size_t t = 0; t < tiles.size(); ++t)
        for (int step : kLodSteps)
            if (tiles[t].coarser) stray[t] = std::max(stray[t], EdgeStray(grid, tiles[t].x, tiles[t].z, step));
    // The widest gap an edge may have to close: its own tile's stray and the most of any tile
    // across it.
    auto across = [&](std::size_t t, int edge) {
        const Tile& a = tiles[t];
        float most = 0;
        for (std::size_t u = 0; u < tiles.size(); ++u) {
            const Tile& b = tiles[u];
            const bool alongZ = edge < 2;
            const Span &mine = alongZ ? a.x : a.z, &theirs = alongZ ? b.x : b.z;
            const Span &side = alongZ ? a.z : a.x, &other = alongZ ? b.z : b.x;
            const bool meets = edge % 2 == 0 ? theirs.last == mine.first : theirs.first == mine.last;
            if (meets && other.first < side.last && side.first < other.last) most = std::max(most, stray[u]);
        }
        return stray[t] + most + kSkirtSlack;
    };
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const Tile& tile = tiles[t];
        const float skirt[4] = {across(t, 0), across(t, 1), across(t, 2), across(t, 3)};
        std::vector<eng::MeshRef> levels;
        for (int step : kLodSteps) {
            levels.push_back(TileMesh(grid, tile.x, tile.z, step, skirt));
            if (!tile.coarser) break;
        }
        eng::GameObject& object = ground.scene().CreateGameObject("TerrainTile");
        object.transform().SetParent(&ground.transform(), false);
        object.transform().setLocalPosition(TileMiddle(grid, tile.x, tile.z));
        auto& filter = object.AddComponent<eng::MeshFilter>();
        auto& renderer = object.AddComponent<eng::MeshRenderer>();
        renderer.material = material;
        renderer.castShadows = true;
        lod.Add(filter, std::move(levels));
    }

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
