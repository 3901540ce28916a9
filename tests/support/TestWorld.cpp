/*
 * Builds an engine on a private temporary folder and drives it in fixed steps of kFrame. The
 * constructor and Restart share Create, so both runs get the same options and folder. Waiting
 * helpers measure the engine's unscaled time, not the wall clock.
 */
#include "tests/support/TestWorld.h"

#include <random>

#include "content/Content.h"
#include "engine/ui/Button.h"

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("towline-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(WorldOptions options) : options_(options) {
    Create();
}

TestWorld::~TestWorld() {
    engine_.reset();
}

void TestWorld::Create() {
    eng::EngineConfig config;
    config.dataDir = dir_.path();
    config.contentDir = content::DefaultContentDir();
    config.seed = options_.seed;
    engine_ = std::make_unique<eng::Engine>(config);
    if (options_.registerContent) content::RegisterContent(*engine_);
}

void TestWorld::Restart() {
    // The old engine must go first: assigning in Create would build the new one while the old
    // still held the folder.
    engine_.reset();
    Create();
}

void TestWorld::RunFrames(int n) {
    engine_->RunFrames(n, kFrame);
}

void TestWorld::RunSeconds(double seconds) {
    // The small margin absorbs rounding: 0.5 s should take 30 frames, not a 31st because the sum
    // fell just short.
    double end = engine_->time().unscaledTime + seconds - 1e-9;
    while (engine_->time().unscaledTime < end) engine_->Frame(kFrame);
}

bool TestWorld::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    double end = engine_->time().unscaledTime + maxSeconds;
    // Tested before any frame, so a condition that already holds costs none, and once more after
    // the last frame.
    while (!pred()) {
        if (engine_->time().unscaledTime >= end) return false;
        engine_->Frame(kFrame);
    }
    return true;
}

void TestWorld::LoadScene(const std::string& name) {
    int index = engine_->BuildIndexOf(name);
    // A fatal assertion leaves only this function; the calling test continues.
    ASSERT_GE(index, 0) << "no scene " << name;
    engine_->LoadSceneNow(index);
}

void TestWorld::LoadScene(int buildIndex) {
    engine_->LoadSceneNow(buildIndex);
}

bool TestWorld::WaitForScene(const std::string& name, double maxSeconds) {
    return RunUntil([&] { return engine_->activeScene().name() == name; }, maxSeconds);
}

void TestWorld::Click(const std::string& name) {
    eng::GameObject* go = engine_->FindByName(name);
    ASSERT_NE(go, nullptr) << "no active object named " << name;
    auto* button = go->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr) << name << " is not a button";
    ASSERT_TRUE(button->Click()) << name << " cannot be clicked";
}

}  // namespace testing_support
