/*
 * Captures the engine state a run depends on and puts it back for a replay. Take copies the
 * generator, clocks, stored settings and screen into the members, FillHeader copies those into a
 * replay, and Restore writes a replay's header back into an engine. A later Take overwrites the
 * earlier capture, so FillHeader gives the state of the last one.
 */
#include "game/replay/ReplayStart.h"

#include <sstream>

#include "engine/services/Screen.h"
#include "engine/services/SettingsStore.h"

void ReplayStart::OnSceneUnloading(eng::Scene& /*scene*/) {
    Take();
}

eng::SceneBuilder ReplayStart::BuildingAfterTake(eng::SceneBuilder build) {
    // The engine is looked up when the scene is built, not when the builder is wrapped, so the
    // note goes to the engine doing the building. An empty `build` still takes the note.
    return [build = std::move(build)](eng::Scene& scene) {
        if (ReplayStart* start = eng::Engine::Current().GetSystem<ReplayStart>()) start->Take();
        if (build) build(scene);
    };
}

void ReplayStart::Take() {
    std::ostringstream state;
    // The generator is written as text by its stream operator, the form Restore reads back.
    state << engine_.random().engine();
    randomState = state.str();
    seed = engine_.random().currentSeed();
    const eng::TimeState& t = engine_.time();
    // These values are positional: keep them in the order ReplayClock takes them.
    clock = {t.time,      t.unscaledTime, t.realtimeSinceStartup,
             t.timeScale, t.fixedTime,    engine_.fixedAccumulator(),
             t.frameCount};
    prefs = engine_.settings().entries();
    screenWidth = eng::Screen::width();
    screenHeight = eng::Screen::height();
    safeArea = eng::Screen::safeArea();
    taken = true;
}

ReplayStart& ReplayStart::Of(eng::Engine& engine) {
    if (ReplayStart* s = engine.GetSystem<ReplayStart>()) return *s;
    return engine.AddSystem<ReplayStart>(std::make_unique<ReplayStart>(engine));
}

void ReplayStart::FillHeader(Replay& replay) const {
    replay.randomState = randomState;
    replay.clock = clock;
    replay.prefs = prefs;
    replay.seed = seed;
    replay.screenWidth = screenWidth;
    replay.screenHeight = screenHeight;
    replay.safeArea = safeArea;
}

bool ReplayStart::Restore(eng::Engine& engine, const Replay& replay, std::string* why) {
    std::mt19937_64 generator;
    // Parsed into a local generator before anything is set, so a failed read returns with the
    // engine unchanged.
    std::istringstream state(replay.randomState);
    state >> generator;
    if (!state) {
        if (why) *why = "the replay's random state cannot be read";
        return false;
    }
    // The stored state first: the seed's setter must not run after the generator is placed.
    eng::SettingsStore& store = engine.settings();
    // Only the keys in the replay are written; others already in the store stay.
    for (const eng::SettingsStore::Entry& e : replay.prefs) {
        switch (e.type) {
            case eng::SettingsStore::ValueType::Int:
                store.setInt(e.key, e.intValue);
                break;
            case eng::SettingsStore::ValueType::Float:
                store.setFloat(e.key, e.floatValue);
                break;
            case eng::SettingsStore::ValueType::String:
                store.setString(e.key, e.stringValue);
                break;
        }
    }
    engine.random().seed(replay.seed);
    engine.random().engine() = generator;
    eng::TimeState& t = engine.time();
    t.time = replay.clock.time;
    t.unscaledTime = replay.clock.unscaledTime;
    t.realtimeSinceStartup = replay.clock.realtimeSinceStartup;
    t.timeScale = replay.clock.timeScale;
    t.fixedTime = replay.clock.fixedTime;
    t.frameCount = replay.clock.frameCount;
    engine.setFixedAccumulator(replay.clock.fixedAccumulator);
    // The controls are laid out on the run's screen and in its safe area (a notch, a simulated
    // phone), so the recorded fingers land on them as they did.
    eng::Screen::setSize(replay.screenWidth, replay.screenHeight);
    eng::Screen::setSafeArea(replay.safeArea);
    return true;
}
