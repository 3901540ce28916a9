// After the second fail of a level the game has the autopilot drive it, offers the run, and,
// taken, starts the level again with that run as the ghost; a win forgets the fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/replay/GhostTruck.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ShowMeHow.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

class ShowMeHowTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    int asked = 0;

    void SetUp() override {
        eng::Prefs::setInt(keys::kModeIndex, 1);
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 0);
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
        // The autopilot's run, as the background run would leave it: a win with its path.
        ShowMeHow::guideMaker() = [this](int level, int vehicle, const std::filesystem::path& out) {
            ++asked;
            Replay r;
            r.gameVersion = eng::Application::version();
            r.index = level;
            r.vehicle = vehicle;
            r.ending = "win";
            r.path = {{0, {0, 0, 0}, {1, 0, 0, 0}}, {30, {0, 0, 300}, {1, 0, 0, 0}}};
            ASSERT_TRUE(WriteReplay(out, r, nullptr));
        };
        world.LoadScene("gameplay");
        world.RunFrames(2);
    }
    void TearDown() override { ShowMeHow::guideMaker() = nullptr; }

    // The level ends in the game-over panel, as a crash would leave it.
    void Fail() {
        eng::GameObject* over = nullptr;
        world.engine().ForEachObject([&](eng::GameObject& go) {
            if (go.name() == "gameoverCanvas") over = &go;
        });
        ASSERT_NE(over, nullptr);
        over->SetActive(true);
        world.RunSeconds(1.2);
    }
    bool OfferShowing() {
        eng::GameObject* go = world.engine().FindByName("ShowTheWay");
        return go && go->activeInHierarchy();
    }
    void Restart() {
        world.LoadScene("gameplay");
        world.RunFrames(2);
    }
};

TEST_F(ShowMeHowTest, TheSecondFailOffersTheAutopilotsRunAsTheGhost) {
    Fail();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(OfferShowing()) << "one fail is not yet a reason";
    Restart();
    Fail();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(OfferShowing());
    world.Click("ShowTheWay");
    world.RunFrames(3);  // the level loads again
    GhostTruck* ghost = eng::FindObjectOfType<GhostTruck>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->racing()) << "the autopilot's run drives along";
    EXPECT_FALSE(OfferShowing());
    EXPECT_EQ(eng::Prefs::getInt(ShowMeHow::kShowKey), 0) << "shown once, not every attempt";

    // A win forgets the fails: the next fail is the first again.
    eng::GameObject* win = nullptr;
    world.engine().ForEachObject([&](eng::GameObject& go) {
        if (go.name() == "gamewinCanvas") win = &go;
    });
    ASSERT_NE(win, nullptr);
    win->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(eng::Prefs::getInt(std::string(ShowMeHow::kFailsKey) + "0"), 0);
}

}  // namespace
