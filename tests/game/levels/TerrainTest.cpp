// The ground round the levels: relief must never reach what a level lays out or drives, the
// driven line shows as a dirt track, the slopes a truck can wander onto stay gentle, and the
// country round every level has hills to show for its biome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/prefabs/Terrain.h"
#include "content/scenes/CareerLevels.h"
#include "content/scenes/FreeRoamMaps.h"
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
