// The front end's part: `towline analytics`, and the --device and --remote-config world options.
#include <gtest/gtest.h>

#include <fstream>

#include "app/AnalyticsCommand.h"
#include "app/GameApp.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/services/DeviceProfile.h"
#include "engine/services/Prefs.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

using testing_support::TempDir;

namespace {

// Runs the front end's code against throwaway data folders. The first test records events through
// a live analytics manager, then has the command read the same folder and checks the printed lines
// and the return codes. The second builds an engine from world options and reads the values back
// through the engine's services.
TEST(AnalyticsCommand, PrintsTheRecordedEventsOrTheLastFew) {
    testing_support::TestWorld run;
    // Both answers are stored before the manager exists, because it reads consent during its
    // start-up; the printed analytics_storage=granted depends on it.
    eng::Prefs::setInt(keys::kGoogleAppTracking, 1);
    eng::Prefs::setInt(keys::kAnalyticsConsent, 1);  // the player consented
    auto& manager = eng::GameObject::Create("AdsObject").AddComponent<VaskAnalysisManager>();
    run.RunFrames(3);  // consent and the dependency check
    manager.ModeSelectionAnalytics(1);
    manager.LevelStart(1, 3, 0);
    manager.SendCustomEvent("custom", std::string("10"), std::string("score"));
    // Adds an unreadable line after the three recorded events. The command has to pass over it and
    // still return 0.
    std::ofstream(run.dataDir() / eng::AnalyticsSdk::kFileName, std::ios::app) << "{broken\n";
    app::WorldOptions world;
    world.dataDir = run.dataDir().string();

    testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunAnalytics(world, {}), 0);
    std::string all = testing::internal::GetCapturedStdout();
    EXPECT_NE(all.find("career_mode_selected"), std::string::npos);
    EXPECT_NE(all.find("levelstart_career_mode_level_3"), std::string::npos);
    EXPECT_NE(all.find("score=\"10\""), std::string::npos);
    EXPECT_NE(all.find("analytics_storage=granted"), std::string::npos);
    // One printed line per event: mode, level start and custom. The broken line prints nothing.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);

    testing::internal::CaptureStdout();
    // The limit counts readable events from the end, so 1 gives the custom event although the
    // broken line comes after it in the file.
    EXPECT_EQ(app::RunAnalytics(world, {1}), 0);
    std::string last = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1);
    EXPECT_NE(last.find("custom"), std::string::npos);
    // A negative count is refused with return code 2.
    EXPECT_EQ(app::RunAnalytics(world, {-1}), 2);
}

TEST(WorldOptions, DeviceAndRemoteConfigReachTheEngine) {
    TempDir dir;
    app::WorldOptions world;
    world.dataDir = dir.path().string();
    world.device = (content::DefaultContentDir() / "devices" / "old_2gb_android81.json").string();
    // This file is never created here; the path alone has to reach the remote configuration.
    world.remoteConfig = (dir.path() / "remote.json").string();
    auto engine = app::CreateGameEngine(world);
    EXPECT_EQ(eng::DeviceProfile::systemMemorySize(), 2048);
    EXPECT_NE(eng::DeviceProfile::operatingSystem().find("Android OS 8.1"), std::string::npos);
    EXPECT_EQ(eng::RemoteConfig::Get().sourceFile(), world.remoteConfig);
    engine.reset();

    // Text where a number belongs makes engine creation throw, rather than fall back to a default
    // memory size.
    std::ofstream(dir.path() / "bad.json") << R"({"systemMemorySize":"lots"})";
    world.device = (dir.path() / "bad.json").string();
    EXPECT_THROW(app::CreateGameEngine(world), std::runtime_error);
}

}  // namespace
