// The ground round the levels: relief must never reach what a level lays out or drives, the
// driven line shows as a dirt track, the slopes a truck can wander onto stay gentle, and the
// country round every level has hills to show for its biome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "content/prefabs/Terrain.h"
#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/LodGroup.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// The level laid out at a spawn point as the gameplay scene places the second row's middle one.
constexpr glm::vec3 kSpawn{0, 0, -60};
constexpr float kStep = 2;  // m between the samples taken along each route leg

struct Sampled {
    content::CareerLevel level;
    content::TerrainShape shape;
};

Sampled Shape(const content::CareerLevel& level) {
    std::vector<content::FlatArea> flats;
    content::AddFlatAreas(level, kSpawn, 0, flats);
    return {level, content::TerrainShape(content::BiomeFromName(level.biome), std::move(flats))};
}

std::vector<content::CareerLevel> EveryLevelAndMap() {
    std::vector<content::CareerLevel> all;
    for (int i = 0; i < 15; ++i)
        if (auto l = content::FindCareerLevel(i)) all.push_back(*l);
    for (int m = 0; m < 3; ++m)
        if (auto l = content::FindFreeRoamMap(m)) all.push_back(*l);
    return all;
}

// A bog's ruts and its far side lie along its own z axis: the route through each bog of every
// level and map crosses it that way, so a bog turned with the trail is turned with its route too.
TEST(TerrainTest, EveryBogLiesAlongTheRouteThroughIt) {
    TestWorld world;
    constexpr float kMaxTurn = 10;  // degrees between the route and the bog's z axis
    int bogs = 0, turned = 0;
    for (const content::CareerLevel& level : EveryLevelAndMap())
        for (const content::CareerProp& p : level.props) {
            if (p.kind != "mud" && p.kind != "stuck") continue;
            ++bogs;
            turned += p.yaw != 0;
            const std::string name =
                level.title + ", bog " + p.id + " (yaw " + std::to_string(int(std::lround(p.yaw))) + ")";
            const float yaw = glm::radians(p.yaw);
            const glm::vec2 along{std::sin(yaw), std::cos(yaw)}, across{along.y, -along.x};
            const glm::vec2 centre{p.position.x, p.position.z};
            // Each leg whose line runs over the bog's middle, looked at where it first does.
            int crossings = 0;
            glm::vec2 from{0, 0};
            for (const content::RouteLeg& leg : level.route) {
                const glm::vec2 way = leg.to - from;
                const float length = glm::length(way);
                for (float d = 0; length > 0 && d <= length; d += 0.5f) {
                    const glm::vec2 q = from + way * (d / length) - centre;
                    if (std::abs(glm::dot(q, across)) > p.size.x * 0.25f ||
                        std::abs(glm::dot(q, along)) > p.size.z * 0.5f)
                        continue;
                    ++crossings;
                    EXPECT_GT(glm::dot(way / length, along), std::cos(glm::radians(kMaxTurn)))
                        << name << ": the route crosses it turned";
                    break;
                }
                from = leg.to;
            }
            EXPECT_GT(crossings, 0) << name << ": no route through its middle";
        }
    EXPECT_GE(bogs, 4);
    EXPECT_GE(turned, 2) << "the turned bogs are part of the table";
}

TEST(TerrainTest, EveryRouteAndPieceStandsOnTheFlatGroundItWasLaidOutOn) {
    TestWorld world;
    std::vector<content::CareerLevel> all = EveryLevelAndMap();
    ASSERT_EQ(all.size(), 18u);
    for (const content::CareerLevel& level : all) {
        Sampled s = Shape(level);
        glm::vec2 from{kSpawn.x, kSpawn.z};
        for (const content::RouteLeg& leg : level.route) {
            glm::vec2 to = glm::vec2(kSpawn.x, kSpawn.z) + leg.to;
            const int n = int(glm::length(to - from) / kStep) + 1;
            for (int k = 0; k <= n; ++k) {
                glm::vec2 p = glm::mix(from, to, float(k) / float(n));
                // The truck's width either side of the line as well.
                for (float side : {-2.0f, 0.0f, 2.0f})
                    ASSERT_EQ(s.shape.Height(p.x + side, p.y), 0.0f)
                        << level.title << " at " << p.x << ", " << p.y;
                EXPECT_GT(s.shape.Track(p.x, p.y), 0.9f) << level.title << ": the driven line is a track";
            }
            from = to;
        }
        for (const content::CareerProp& piece : level.props)
            EXPECT_EQ(s.shape.Height(kSpawn.x + piece.position.x, kSpawn.z + piece.position.z), 0.0f)
                << level.title << ": " << piece.kind;
    }
}

TEST(TerrainTest, TheCountryRoundALevelRisesInSlopesATruckCanDriveBackDown) {
    TestWorld world;
    for (const content::CareerLevel& level : EveryLevelAndMap()) {
        Sampled s = Shape(level);
        const bool walls = content::StyleOf(content::BiomeFromName(level.biome)).terraces;
        float highest = 0, steepest = 0;
        // The drivable ground inside the belt, where a truck that leaves the route can go.
        for (float x = -340; x <= 340; x += 5)
            for (float z = -340; z <= 340; z += 5) {
                if (std::hypot(x, z) > 360) continue;
                float h = s.shape.Height(x, z);
                highest = std::max(highest, h);
                float gx = (s.shape.Height(x + 1, z) - s.shape.Height(x - 1, z)) / 2;
                float gz = (s.shape.Height(x, z + 1) - s.shape.Height(x, z - 1)) / 2;
                steepest = std::max(steepest, std::hypot(gx, gz));
            }
        EXPECT_GT(highest, 5.0f) << level.title << " has no relief to show";
        // About 27 degrees; the canyon's mesa walls are rock and meant to stop a truck.
        if (!walls) {
            EXPECT_LT(steepest, 0.5f) << level.title;
        }
    }
}

TEST(TerrainTest, BiomesByNameWithTheMeadowForAnythingElse) {
    struct Case {
        const char* name;
        content::Biome biome;
    };
    for (const Case& c : {Case{"meadow", content::Biome::Meadow}, Case{"forest", content::Biome::Forest},
                          Case{"desert", content::Biome::Desert}, Case{"canyon", content::Biome::Canyon},
                          Case{"", content::Biome::Meadow}, Case{"swamp", content::Biome::Meadow}})
        EXPECT_EQ(content::BiomeFromName(c.name), c.biome) << c.name;
}

}  // namespace

namespace {

// Shortest distance from `p` to the route's driven line, the start included.
float FromRoute(const content::CareerLevel& level, glm::vec2 p) {
    float best = 1e9f;
    glm::vec2 from{kSpawn.x, kSpawn.z};
    for (const content::RouteLeg& leg : level.route) {
        const glm::vec2 to = glm::vec2(kSpawn.x, kSpawn.z) + leg.to, d = to - from;
        const float t =
            glm::dot(d, d) > 0 ? std::clamp(glm::dot(p - from, d) / glm::dot(d, d), 0.0f, 1.0f) : 0;
        best = std::min(best, glm::length(p - (from + d * t)));
        from = to;
    }
    return best;
}

// The fences and the sign by the start stand clear of the driven line by more than a truck's
// half width and a wander, and off every piece the level lays out; most starts get both.
TEST(TerrainTest, StartFencesAndSignsKeepClearOfEveryRouteAndPiece) {
    TestWorld world;
    int fences = 0, signs = 0;
    for (const content::CareerLevel& level : EveryLevelAndMap()) {
        Sampled s = Shape(level);
        const content::StartScenery plan = content::PlanStartScenery(s.shape, kSpawn, &level);
        std::vector<glm::vec2> points;
        for (const glm::vec2& f : plan.fences)
            for (float dz = -2.5f; dz <= 2.5f; dz += 0.5f) points.push_back(f + glm::vec2(0, dz));
        if (plan.hasSign) points.push_back(plan.sign);
        for (const glm::vec2& p : points) {
            EXPECT_GT(FromRoute(level, p), 4.0f) << level.title << " at " << p.x << ", " << p.y;
            for (const content::CareerProp& piece : level.props) {
                if (piece.kind == "hint") continue;  // unseen, nothing to stand clear of
                const glm::vec2 centre =
                    glm::vec2(kSpawn.x, kSpawn.z) + glm::vec2(piece.position.x, piece.position.z);
                EXPECT_GT(glm::length(p - centre), std::max(piece.size.x, piece.size.z) * 0.5f + 1)
                    << level.title << ": " << piece.kind << " at " << p.x << ", " << p.y;
            }
        }
        fences += int(plan.fences.size());
        signs += plan.hasSign ? 1 : 0;
    }
    EXPECT_GT(fences, 18 * 4);
    EXPECT_GE(signs, 12);
}

}  // namespace

namespace {

// One level of detail of a ground tile: its surface points (on the ground's true heights) and
// the skirt points hanging under its edges.
struct TileLevel {
    std::vector<glm::vec3> top, skirt;
    std::vector<glm::vec3> world;  // every point of the mesh, in the world
    glm::vec2 lo{1e9f}, hi{-1e9f};  // the surface's extent in x, z
    const eng::Mesh* mesh = nullptr;
};

// A tile's point in the world. The same point of two tiles, each placed at its own middle,
// comes out differing in the last bits: x and z are taken to the first value seen within a
// millimetre (the grid lines are metres apart).
struct Snapped {
    std::vector<float> seen;
    float operator()(float v) {
        for (float s : seen)
            if (std::abs(s - v) < 1e-3f) return s;
        seen.push_back(v);
        return v;
    }
    glm::vec3 World(const eng::Transform& pose, glm::vec3 local) {
        const glm::vec3 w = pose.TransformPoint(local);
        return {(*this)(w.x), w.y, (*this)(w.z)};
    }
};

// Heights along one tile edge (x or z fixed at `line`) at `at`: the surface's and the skirt's,
// as drawn (straight between the edge's points).
bool EdgeAt(const TileLevel& t, bool alongZ, float line, float at, float& top, float& bottom) {
    auto along = [&](const std::vector<glm::vec3>& points, float& out) {
        std::vector<glm::vec2> run;  // (position along the edge, height)
        for (const glm::vec3& p : points)
            if ((alongZ ? p.x : p.z) == line) run.push_back({alongZ ? p.z : p.x, p.y});
        // A corner's point hangs from both skirts that meet there: the shallower one counts.
        std::sort(run.begin(), run.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y > b.y); });
        run.erase(std::unique(run.begin(), run.end(), [](glm::vec2 a, glm::vec2 b) { return a.x == b.x; }), run.end());
        for (std::size_t k = 0; k + 1 < run.size(); ++k)
            if (run[k].x <= at && at <= run[k + 1].x) {
                out = glm::mix(run[k].y, run[k + 1].y, (at - run[k].x) / (run[k + 1].x - run[k].x));
                return true;
            }
        return false;
    };
    return along(t.top, top) && along(t.skirt, bottom);
}

// The ground is drawn in tiles with levels of detail. At every level the tiles cover the ground
// once, their surface points lie on the ground's heights, points shared by two tiles carry the
// same normal and paint, every triangle faces up or out of its tile, and wherever two tiles meet
// at any two levels the higher edge's skirt reaches down to the lower edge: no gap to see through.
TEST(TerrainTest, TilesCoverTheGroundOnceAndMeetWithoutGapsAtAnyLevelsOfDetail) {
    TestWorld world;
    for (int index : {14, 4}) {  // the forest finale and a canyon of rock walls
        const Sampled s = Shape(*content::FindCareerLevel(index));
        eng::GameObject& ground = world.engine().activeScene().CreateGameObject("Terrain");
        content::BuildTerrain(ground, s.shape, true);
        const eng::LodGroup& lod = eng::Deref(ground.GetComponent<eng::LodGroup>());
        ASSERT_GT(lod.partCount(), 16) << index;
        std::size_t levels = 0;
        for (int i = 0; i < lod.partCount(); ++i) levels = std::max(levels, lod.meshesOf(i).size());
        ASSERT_GE(levels, 2u);
        // A tile with fewer levels draws its coarsest at the others.
        std::vector<std::vector<TileLevel>> tiles(std::size_t(lod.partCount()));
        Snapped snap;
        for (int i = 0; i < lod.partCount(); ++i)
            for (std::size_t k = 0; k < levels; ++k) {
                const eng::Mesh& m = *lod.meshesOf(i).at(std::min(k, lod.meshesOf(i).size() - 1));
                const eng::Transform& pose = eng::Deref(lod.filterOf(i)).transform();
                TileLevel t;
                t.mesh = &m;
                for (const glm::vec3& local : m.vertices) {
                    const glm::vec3 v = snap.World(pose, local);
                    t.world.push_back(v);
                    const float h = s.shape.Height(v.x, v.z);
                    if (std::abs(v.y - h) < 1e-2f) {
                        t.top.push_back(v);
                        t.lo = glm::min(t.lo, glm::vec2(v.x, v.z));
                        t.hi = glm::max(t.hi, glm::vec2(v.x, v.z));
                    } else {
                        ASSERT_LT(v.y, h - 0.2f) << "a point off the ground that is no skirt";
                        t.skirt.push_back(v);
                    }
                }
                tiles[std::size_t(i)].push_back(std::move(t));
            }
        for (std::size_t k = 0; k < levels; ++k) {
            double area = 0;
            std::map<std::pair<float, float>, std::pair<glm::vec3, glm::vec4>> shared;
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                const TileLevel& t = tiles[i][k];
                area += double(t.hi.x - t.lo.x) * double(t.hi.y - t.lo.y);
                for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                    const TileLevel& u = tiles[j][k];
                    const float ox = std::min(t.hi.x, u.hi.x) - std::max(t.lo.x, u.lo.x);
                    const float oz = std::min(t.hi.y, u.hi.y) - std::max(t.lo.y, u.lo.y);
                    ASSERT_FALSE(ox > 0 && oz > 0) << "tiles " << i << " and " << j << " overlap";
                }
                // Every triangle: the surface faces up, a skirt out of its tile.
                const glm::vec2 mid = (t.lo + t.hi) * 0.5f;
                const std::vector<glm::vec3>& v = t.world;
                for (std::size_t n = 0; n + 2 < t.mesh->indices.size(); n += 3) {
                    const glm::vec3 a = v[t.mesh->indices[n]], b = v[t.mesh->indices[n + 1]],
                                    c = v[t.mesh->indices[n + 2]];
                    const glm::vec3 face = glm::cross(b - a, c - a);
                    const glm::vec3 centre = (a + b + c) / 3.0f;
                    const bool up = face.y > 0;
                    const bool out = glm::dot(glm::vec2(face.x, face.z), glm::vec2(centre.x, centre.z) - mid) > 0;
                    ASSERT_TRUE(up || out) << "tile " << i << " level " << k << " triangle " << n / 3;
                }
                for (std::size_t p = 0; p < t.world.size(); ++p) {
                    const glm::vec3 q = t.world[p];
                    if (std::abs(q.y - s.shape.Height(q.x, q.z)) >= 1e-2f) continue;
                    auto [it, added] = shared.try_emplace({q.x, q.z}, t.mesh->normals[p], t.mesh->splat[p]);
                    if (!added) {
                        ASSERT_EQ(it->second.first, t.mesh->normals[p]) << q.x << ", " << q.z;
                        ASSERT_EQ(it->second.second, t.mesh->splat[p]) << q.x << ", " << q.z;
                    }
                }
            }
            EXPECT_NEAR(area, double(2 * 1700) * double(2 * 1700), 1.0) << "level " << k;
        }
        // Neighbours at any two levels: along their shared edge, at every point of the finest
        // level, each skirt reaches down to the other tile's surface.
        int checked = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (std::size_t j = 0; j < tiles.size(); ++j) {
                const TileLevel &t = tiles[i][0], &u = tiles[j][0];
                const bool alongZ = t.hi.x == u.lo.x && t.lo.y < u.hi.y && u.lo.y < t.hi.y;
                const bool alongX = t.hi.y == u.lo.y && t.lo.x < u.hi.x && u.lo.x < t.hi.x;
                if (!alongZ && !alongX) continue;
                const float line = alongZ ? t.hi.x : t.hi.y;
                for (const glm::vec3& p : t.top) {
                    const float at = alongZ ? p.z : p.x;
                    if ((alongZ ? p.x : p.z) != line || at < (alongZ ? u.lo.y : u.lo.x) ||
                        at > (alongZ ? u.hi.y : u.hi.x))
                        continue;
                    for (std::size_t a = 0; a < levels; ++a)
                        for (std::size_t b = 0; b < levels; ++b) {
                            float topA, bottomA, topB, bottomB;
                            ASSERT_TRUE(EdgeAt(tiles[i][a], alongZ, line, at, topA, bottomA));
                            ASSERT_TRUE(EdgeAt(tiles[j][b], alongZ, line, at, topB, bottomB));
                            EXPECT_LE(bottomA, topB + 1e-3f) << index << ": tiles " << i << "/" << j << " at " << at;
                            EXPECT_LE(bottomB, topA + 1e-3f) << index << ": tiles " << i << "/" << j << " at " << at;
                            ++checked;
                        }
                }
            }
        EXPECT_GT(checked, 1000);
        eng::Destroy(ground);
        world.RunFrames(1);
    }
}

}  // namespace
