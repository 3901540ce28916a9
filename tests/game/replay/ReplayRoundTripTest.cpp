// A run recorded as `towline play` records it plays back to the very same end: the same result
// line and the truck at the same place to the last bit. A replay of another game version or a
// changed level file is refused, not played wrongly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ArenaPlay.h"
#include "app/GameApp.h"
#include "app/HighwayPlay.h"
#include "app/PlayCommand.h"
#include "app/ReplayCommand.h"
#include "content/Content.h"
#include "content/autopilot/AutopilotRun.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Prefs.h"
#include "game/replay/ReplayFile.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/replay/ReplayRecorder.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

struct Recorded {
    std::string line;
    Replay replay;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

enum class Kind { Career, FreeRoam, Highway, Arena };

struct Case {
    const char* name;
    Kind kind;
    int index;       // level, map, or night for the highway
    double seconds;  // the highway's run length, the arena's longest
};

// Plays a run with the autopilot as `towline play` does and takes the replay it filed.
Recorded Record(const Case& c, const std::filesystem::path& data) {
    app::WorldOptions world;
    world.dataDir = data.string();
    world.seed = 7;
    std::unique_ptr<eng::Engine> engine = app::CreateGameEngine(world);
    engine->AddSystem<eng::RenderSystem>(std::make_unique<eng::RenderSystem>());
    Recorded r;
    std::string file;
    if (c.kind == Kind::Arena) {
        app::ArenaRun run;
        run.night = c.index == 1;
        run.seconds = c.seconds;
        app::ArenaOutcome o = app::PlayArena(*engine, run);
        EXPECT_TRUE(o.reason.empty()) << o.reason;
        r.line = app::DescribeArena(o);
        file = o.replayFile;
    } else if (c.kind == Kind::Highway) {
        app::HighwayOutcome o = app::PlayHighway(*engine, c.index == 1, 0, c.seconds);
        EXPECT_TRUE(o.reason.empty()) << o.reason;
        r.line = app::DescribeHighway(o);
        file = o.replayFile;
    } else {
        const bool career = c.kind == Kind::Career;
        content::PlayOutcome o = career ? content::PlayCareerLevel(*engine, c.index, 0, 600)
                                        : content::PlayFreeRoamMap(*engine, c.index, 0, 600);
        EXPECT_TRUE(o.reason.empty()) << o.reason;
        r.line = app::DescribeOffroad(o, career, c.index);
        file = o.replayFile;
    }
    EXPECT_TRUE(ReplayRecorder::PlayerPose(r.position, r.rotation));
    engine.reset();
    std::string why;
    std::optional<Replay> read = ReadReplay(file, &why);
    EXPECT_TRUE(read) << why;
    if (read) r.replay = std::move(*read);
    return r;
}

class ReplayRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayRoundTrip, PlaysBackToTheSameLineAndPose) {
    testing_support::TempDir data;
    const Recorded rec = Record(GetParam(), data.path());
    ASSERT_FALSE(rec.replay.frames.empty());
    app::WorldOptions world;
    const app::ReplayResult played = app::PlayReplay(world, rec.replay, "run.twrp");
    EXPECT_EQ(played.code, 0) << played.problem;
    EXPECT_EQ(played.line, rec.line);
    ASSERT_TRUE(played.hasPose);
    EXPECT_EQ(played.position, rec.position);
    EXPECT_EQ(played.rotation, rec.rotation);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayRoundTrip,
                         ::testing::Values(Case{"career0", Kind::Career, 0, 0},
                                           Case{"career2", Kind::Career, 2, 0},
                                           Case{"map0", Kind::FreeRoam, 0, 0},
                                           Case{"highway", Kind::Highway, 0, 20},
                                           Case{"arena", Kind::Arena, 0, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replay of another version or of a level file that has changed since is refused (exit 2) with
// a message that says which; a replay whose input was tampered with shows up as another run.
TEST(ReplayRefusal, OtherVersionChangedLevelAndTamperedInput) {
    testing_support::TempDir data;
    const Recorded rec = Record({"career0", Kind::Career, 0, 0}, data.path());
    ASSERT_FALSE(rec.replay.frames.empty());
    app::WorldOptions world;

    Replay old = rec.replay;
    old.gameVersion = "0.9";
    app::ReplayResult r = app::PlayReplay(world, old, "old.twrp");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.problem.find("game version 0.9"), std::string::npos) << r.problem;
    EXPECT_TRUE(r.line.empty());

    Replay changed = rec.replay;
    changed.levelHash ^= 1;
    r = app::PlayReplay(world, changed, "changed.twrp");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.problem.find("levels/level0.json has changed"), std::string::npos) << r.problem;

    // The start button never pressed: the truck stays at the start and the run is not the one
    // recorded.
    Replay tampered = rec.replay;
    auto isClick = [](const ReplayOp& op) { return op.kind == ReplayOp::Kind::Click; };
    std::size_t clicks = 0;
    for (ReplayFrame& f : tampered.frames)
        for (std::vector<ReplayOp>& ops : f.published) clicks += std::erase_if(ops, isClick);
    ASSERT_GT(clicks, 0u) << "the autopilot presses the start button";
    r = app::PlayReplay(world, tampered, "tampered.twrp");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.problem.find("another way"), std::string::npos) << r.problem;
}

// A restart pays the run's points into the wallet as the old scene goes; the next run's replay
// starts from the wallet as its scene was built, not from before that payment.
TEST(ReplayHeader, StartsFromTheStoredStateAfterTheOldSceneHasGone) {
    testing_support::TestWorld world;
    eng::Prefs::setInt(keys::kPlayerCoins, 100);
    world.LoadScene(content::kHighwayDayScene);
    world.RunSeconds(0.5);
    auto* player = world.engine().FindObjectOfType<KDX_PlayerHandler>();
    ASSERT_NE(player, nullptr);
    player->totalCoins += 40;  // points not yet paid
    const int before = CoinWallet::Balance();

    world.LoadScene(content::kHighwayDayScene);
    world.RunFrames(1);
    ASSERT_GT(CoinWallet::Balance(), before) << "the points are paid as the old scene goes";
    ReplayRecorder* recorder = ReplayRecorder::Instance();
    ASSERT_TRUE(recorder && recorder->recording());
    const Replay header = recorder->replay();
    const auto coins = std::find_if(header.prefs.begin(), header.prefs.end(),
                                    [](const auto& e) { return e.key == keys::kPlayerCoins; });
    ASSERT_NE(coins, header.prefs.end());
    EXPECT_EQ(coins->intValue, CoinWallet::Balance());
}

// A run left with points not yet paid: leaving pays them as its scene goes, after the run's last
// frame. The run's coins are those it made while it was played, as a replay of it counts them.
TEST(ReplayHeader, ARunLeftWithUnpaidPointsCountsTheCoinsMadeWhilePlayed) {
    testing_support::TestWorld world;
    eng::Prefs::setInt(keys::kModeSelection, 0);  // free roam
    world.LoadScene("gameplay");
    world.RunSeconds(0.5);
    auto* player = world.engine().FindObjectOfType<KDX_PlayerHandler>();
    ASSERT_NE(player, nullptr);
    player->totalCoins += 30;  // an over-speed bonus, paid when the truck leaves play
    CoinWallet::Earn(5, CoinReason::CoinPickup);
    world.RunFrames(1);
    const int played = CoinWallet::Balance();
    world.LoadScene("MainMenu");
    ASSERT_EQ(CoinWallet::Balance(), played + 30) << "the points are paid as the scene goes";

    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(world.dataDir() / "replays/recent"))
        files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    std::string why;
    const std::optional<Replay> run = ReadReplay(files[0], &why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->ending, "quit");
    EXPECT_EQ(run->coins, 5);
}

}  // namespace
