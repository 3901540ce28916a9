// A match decided in the very frame the game closes is filed with the end it had, not as a run
// left half-way: the close comes before the next input step, which is where the recorder reads a
// run's end while the scene is live. An arena cleared but left during its win show is won, and
// paid, all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/ArenaScenes.h"
#include "content/scenes/HighwayScenes.h"
#include "engine/core/Engine.h"
#include "game/match/ArenaOpponent.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/replay/ReplayFile.h"
#include "game/shell/CoinWallet.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

KDX_GameplayHandler& Match() {
    return eng::Deref(KDX_GameplayHandler::Instance());
}
KDX_ArenaHandler& Arena() {
    return eng::Deref(KDX_ArenaHandler::Instance());
}
eng::GameObject& Truck() {
    return eng::Deref(Match().playerVehicle());
}

struct Case {
    const char* name;
    const char* scene;
    // Plays up to the end of the frame that decides the match.
    bool (*decide)(TestWorld& world);
    const char* ending;
    int arenaReward;  // coins the arena pays for it; -1: not an arena match
};

const Case kCases[] = {
    {"arena_won", content::kArenaDayScene,
     [](TestWorld& w) {
         w.Click("skipUIButton");
         w.RunFrames(2);
         for (const auto& car : Arena().allAiCars)
             car->GetComponent<ArenaOpponent>()->KnockOut(ArenaOpponent::Out::Wrecked);
         return w.RunUntil([] { return Arena().won(); }, 6);
     },
     "win", KDX_ArenaHandler::kWinReward},
    {"arena_left_during_win_show", content::kArenaDayScene,
     [](TestWorld& w) {
         w.Click("skipUIButton");
         w.RunFrames(2);
         for (const auto& car : Arena().allAiCars)
             car->GetComponent<ArenaOpponent>()->KnockOut(ArenaOpponent::Out::Wrecked);
         w.RunFrames(3);
         return Arena().gameOver && !Arena().won();
     },
     "win", KDX_ArenaHandler::kWinReward},
    {"arena_fell_off", content::kArenaDayScene,
     [](TestWorld& w) {
         w.Click("skipUIButton");
         w.RunFrames(2);
         Truck().transform().setPosition({content::kArenaDeckHalfSize + 10, 4, 0});
         return w.RunUntil([] { return !Match().gameStarted; }, 5);
     },
     "fail", 0},
    {"highway_crashed", content::kHighwayDayScene,
     [](TestWorld& w) {
         w.RunSeconds(0.5);
         Match().GameOver(KDX_GameplayHandler::GameOverState::GameOver);
         return !Match().gameStarted;
     },
     "crashed", -1},
};

class ClosingFrame : public ::testing::TestWithParam<Case> {};

TEST_P(ClosingFrame, TheRunIsFiledWithItsRealEnd) {
    const Case& c = GetParam();
    TestWorld world;
    world.LoadScene(c.scene);
    world.RunFrames(1);
    const int coinsBefore = CoinWallet::Balance();
    ASSERT_TRUE(c.decide(world));
    world.Restart();  // the game closes at once
    if (c.arenaReward >= 0) EXPECT_EQ(CoinWallet::Balance() - coinsBefore, c.arenaReward);

    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(world.dataDir() / "replays/recent"))
        files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    std::string why;
    const std::optional<Replay> run = ReadReplay(files[0], &why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->ending, c.ending);
}

INSTANTIATE_TEST_SUITE_P(Ends, ClosingFrame, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
