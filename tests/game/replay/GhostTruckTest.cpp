// The ghost truck races the level's best run along its path, see-through and solid to nothing: a
// run with the ghost beside the truck ends exactly as the same run without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameApp.h"
#include "app/PlayCommand.h"
#include "content/autopilot/AutopilotRun.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "game/replay/GhostTruck.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(GhostTruck, PoseAtBlendsBetweenSamplesAndHoldsAtTheEnds) {
    // The path runs along x in the first second and along z in the second, so a blend taken from
    // the wrong segment shows up in the wrong coordinate. At t = 1.25 a quarter of the way from z
    // 0 to z 20 gives 5; -1 and 9 lie outside the path and must hold its first and last sample.
    const std::vector<ReplayPose> path = {
        {0, {0, 0, 0}, {1, 0, 0, 0}}, {1, {10, 0, 0}, {1, 0, 0, 0}}, {2, {10, 0, 20}, {1, 0, 0, 0}}};
    const struct {
        float t;
        glm::vec3 want;
    } cases[] = {{-1, {0, 0, 0}},     {0, {0, 0, 0}},   {0.5f, {5, 0, 0}}, {1, {10, 0, 0}},
                 {1.25f, {10, 0, 5}}, {2, {10, 0, 20}}, {9, {10, 0, 20}}};
    for (const auto& c : cases) {
        const glm::vec3 got = GhostTruck::PoseAt(path, c.t).position;
        EXPECT_NEAR(glm::distance(got, c.want), 0, 1e-5f) << "t=" << c.t;
    }
    // An empty path has no end sample to hold, so the answer is the origin.
    EXPECT_EQ(GhostTruck::PoseAt({}, 3).position, glm::vec3(0));
}

struct GhostRun {
    std::string line;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    std::string replayFile;
    // Overwritten on each frame that finds a ghost with a look, so it tells how the last such
    // frame stood; the three flags below stay true once set.
    bool ghostRacing = false;
    bool ghostMoved = false;
    bool ghostSolid = false;   // a collider or a body anywhere on it
    bool ghostOpaque = false;  // a part drawn more than see-through
};

// Level 0 by the autopilot in `data`, looking at the ghost on the way.
GhostRun PlayLevel0(const std::filesystem::path& data) {
    app::WorldOptions world;
    world.dataDir = data.string();
    // Both runs of a comparison need the same seed, or they could differ for reasons other than
    // the ghost.
    world.seed = 3;
    std::unique_ptr<eng::Engine> engine = app::CreateGameEngine(world);
    engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    GhostRun run;
    glm::vec3 ghostStart{0};
    int frames = 0;
    // Captures the locals by reference and runs once per step of the autopilot, so the ghost is
    // inspected while the level is played, not just at its end.
    content::FrameStep step = [&](eng::Engine& e) {
        e.Frame(content::kPlayFrame);
        GhostTruck* ghost = eng::FindObjectOfType<GhostTruck>();
        if (ghost && ghost->look()) {
            run.ghostRacing = ghost->racing();
            const glm::vec3 at = ghost->look()->transform().position();
            // Only frames with a visible ghost are counted, so the start is where it first
            // appeared. Moving more than 5 units from there at any time is enough, even if it
            // later comes back.
            if (frames++ == 0) ghostStart = at;
            run.ghostMoved = run.ghostMoved || glm::distance(at, ghostStart) > 5;
            for (eng::Renderer* r : ghost->look()->GetComponentsInChildren<eng::Renderer>(true))
                run.ghostOpaque =
                    run.ghostOpaque || (r->material && r->material->color.w > GhostTruck::kAlpha);
            run.ghostSolid = run.ghostSolid ||
                             !ghost->look()->GetComponentsInChildren<eng::Collider>(true).empty() ||
                             !ghost->look()->GetComponentsInChildren<eng::Rigidbody>(true).empty();
        }
        return !e.quitRequested();
    };
    content::PlayOutcome o = content::PlayCareerLevel(*engine, 0, 0, 600, step);
    // EXPECT, not ASSERT: a fatal assertion needs a function returning void, and this one returns
    // the run.
    EXPECT_TRUE(o.reason.empty()) << o.reason;
    run.line = app::DescribeOffroad(o, true, 0);
    run.replayFile = o.replayFile;
    // Read before returning, because the engine is a local and takes its scene with it.
    EXPECT_TRUE(ReplayRecorder::PlayerPose(run.position, run.rotation));
    return run;
}

TEST(GhostTruck, RacesTheBestRunWithoutTouchingThePlayersPhysics) {
    testing_support::TempDir first, second;
    const GhostRun alone = PlayLevel0(first.path());
    EXPECT_FALSE(alone.ghostRacing) << "no best run yet, no ghost";
    // rfind with position 0 asks whether the line starts with this text. Without a win there would
    // be no best run to copy.
    ASSERT_EQ(alone.line.rfind("result: win", 0), 0u) << alone.line;
    // The first run's win is the level's best: the second run, otherwise the same, races it.
    const std::filesystem::path best = ReplayLibrary(first.path()).BestPath(0);
    ASSERT_TRUE(std::filesystem::exists(best));
    // copy_file does not create folders. Only the replay is carried over, so the second folder is
    // otherwise as fresh as the first.
    std::filesystem::create_directories(ReplayLibrary(second.path()).BestPath(0).parent_path());
    std::filesystem::copy_file(best, ReplayLibrary(second.path()).BestPath(0));

    const GhostRun raced = PlayLevel0(second.path());
    EXPECT_TRUE(raced.ghostRacing);
    EXPECT_TRUE(raced.ghostMoved) << "the ghost drives the best run's path";
    EXPECT_FALSE(raced.ghostSolid);
    EXPECT_FALSE(raced.ghostOpaque);
    EXPECT_EQ(raced.line, alone.line);
    // Compared without a tolerance: even the slightest push from the ghost would show.
    EXPECT_EQ(raced.position, alone.position) << "the ghost moved the player's truck";
    EXPECT_EQ(raced.rotation, alone.rotation);
}

TEST(GhostTruck, TheOptionsSwitchKeepsItAway) {
    testing_support::TempDir first, second;
    PlayLevel0(first.path());
    {
        testing_support::TestWorld world;
        EXPECT_TRUE(GhostTruck::Enabled()) << "on until switched off";
        GhostTruck::ToggleEnabled();
        EXPECT_EQ(eng::Prefs::getInt(GhostTruck::kGhostKey), 0);
        EXPECT_FALSE(GhostTruck::Enabled());
    }
    // Switched off in the store of a data folder that has a best run: no ghost in the level.
    std::filesystem::create_directories(ReplayLibrary(second.path()).BestPath(0).parent_path());
    std::filesystem::copy_file(ReplayLibrary(first.path()).BestPath(0),
                               ReplayLibrary(second.path()).BestPath(0));
    {
        // This engine exists only to write the switch into the folder's store; the block ends it
        // before PlayLevel0 opens the same folder.
        app::WorldOptions world;
        world.dataDir = second.path().string();
        std::unique_ptr<eng::Engine> engine = app::CreateGameEngine(world);
        eng::Prefs::setInt(GhostTruck::kGhostKey, 0);
    }
    const GhostRun off = PlayLevel0(second.path());
    // The best run is in place, so a missing ghost is the switch's doing and not that of a missing
    // replay.
    EXPECT_FALSE(off.ghostRacing);
}

}  // namespace
