#pragma once
// A fresh engine per test: a temporary data folder, the fixed 1/60 s frame clock, a fixed seed,
// and the game's content registered. Helpers run frames and drive the UI by object name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testing_support {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct WorldOptions {
    bool registerContent = true;
    std::uint64_t seed = 1;
};

class TestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestWorld(WorldOptions options = {});
    // Reopens the engine on the same data folder, as a second run of the game would.
    void Restart();
    ~TestWorld();

    eng::Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dir_.path(); }
    eng::LogCapture& log() { return log_; }

    void RunFrames(int n);
    void RunSeconds(double seconds);  // frame-clock seconds
    // Runs frames until `pred` holds or `maxSeconds` pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30);
    void LoadScene(const std::string& name);  // at once, outside a frame
    void LoadScene(int buildIndex);
    bool WaitForScene(const std::string& name, double maxSeconds = 30);
    // Clicks the active button of that object name; fails the test when there is none.
    void Click(const std::string& name);
    std::string sceneName() { return engine_->activeScene().name(); }

private:
    void Create();
    WorldOptions options_;
    TempDir dir_;
    eng::LogCapture log_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testing_support
