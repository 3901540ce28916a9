#pragma once
// What a run starts from: the engine's clocks, its random generator, the stored state and the
// screen's size, taken just before each scene is built. A recorder in the new scene keeps the one
// taken for it; a replay puts a fresh engine back to it before it builds the same scene.
//
// The engine tells us when a scene is about to unload, but the old scene still writes to the
// stored state after that (a match pays its run's points into the wallet as it goes), and a
// replay never sees that scene. So the game's scene builders take the note again as they begin
// (BuildingAfterTake), once the old scene is gone; the unload note covers builders without that.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/replay/ReplayFile.h"

class ReplayStart : public eng::EngineSystem {
public:
    std::string randomState;
    ReplayClock clock;
    int screenWidth = eng::Screen::kDefaultWidth, screenHeight = eng::Screen::kDefaultHeight;
    eng::Rect safeArea;
    std::vector<eng::SettingsStore::Entry> prefs;
    std::uint64_t seed = 0;
    bool taken = false;  // false until a scene has been loaded on this engine

    explicit ReplayStart(eng::Engine& engine) : engine_(engine) {}
    void OnSceneUnloading(eng::Scene& scene) override;
    // Notes the engine's state now.
    void Take();
    // `build`, first taking the note of the engine that builds the scene (when it keeps one).
    static eng::SceneBuilder BuildingAfterTake(eng::SceneBuilder build);

    // The engine's capture; added the first time it is asked for (the game's content does that
    // when it registers its scenes, so the first gameplay scene already has one).
    static ReplayStart& Of(eng::Engine& engine);

    // Copies the capture into a replay's header.
    void FillHeader(Replay& replay) const;
    // Sets a fresh engine's clocks, generator and stored state as the replay began; false with
    // `why` when the replay's generator state cannot be read.
    static bool Restore(eng::Engine& engine, const Replay& replay, std::string* why);

private:
    eng::Engine& engine_;
};
