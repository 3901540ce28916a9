// The player hears once that their progress cannot be saved, and can dismiss it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/shell/SaveProblemNotice.h"
#include "tests/support/TestWorld.h"

namespace {

// Puts a folder where the settings database belongs, so the store has a problem to report, and
// checks that the notice shows that reason until its OK button is clicked. The second test runs
// the same component over a working store and expects no dialog to be built.
TEST(SaveProblemNoticeTest, AnUnsavableStoreIsToldOnceWithTheReasonAndOkDismissesIt) {
    testing_support::TestWorld world;
    // The save's place is taken by a folder: nothing can be opened there.
    const auto file = world.dataDir() / "settings.db";
    // The database's side files go too, so the restart begins with no stored state.
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
    world.Restart();
    // Removed once more because create_directories fails if a plain file stands at that path.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    world.Restart();
    ASSERT_FALSE(world.engine().settings().problem().empty());

    eng::GameObject& go = world.engine().activeScene().CreateGameObject("SaveProblemNotice");
    SaveProblemNotice& notice = go.AddComponent<SaveProblemNotice>();
    eng::DontDestroyOnLoad(go);
    world.RunFrames(1);
    ASSERT_TRUE(notice.showing());
    EXPECT_EQ(notice.shownReason, world.engine().settings().problem());
    const eng::GameObject* text = world.engine().FindByName("SaveProblemText");
    ASSERT_NE(text, nullptr);
    // The dialog may add words of its own; the store's reason only has to appear somewhere within
    // them.
    EXPECT_NE(text->GetComponent<eng::Text>()->text.find(notice.shownReason), std::string::npos);
    world.Click("SaveProblemOk");
    world.RunFrames(1);
    EXPECT_FALSE(notice.showing());
    std::filesystem::remove_all(file);
}

TEST(SaveProblemNoticeTest, AWritableStoreShowsNothing) {
    testing_support::TestWorld world;
    eng::GameObject& go = world.engine().activeScene().CreateGameObject("SaveProblemNotice");
    SaveProblemNotice& notice = go.AddComponent<SaveProblemNotice>();
    world.RunFrames(2);
    EXPECT_FALSE(notice.showing());
    EXPECT_EQ(world.engine().FindByName("SaveProblemDialog"), nullptr);
}

}  // namespace
