#include "game/match/OffroadPlaySetup.h"

#include "engine/core/Engine.h"
#include "game/match/KDX_GameplayHandler.h"

void OffroadPlaySetup::Awake() {
    std::function<void()> run = std::move(build);
    build = nullptr;
    const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!run || !match || match->_gameType != KDX_GameplayHandler::GameType::freeRoamMode) return;
    // Built as one piece: the new objects wake once their fields are set.
    eng::Engine& engine = eng::Engine::Current();
    engine.BeginConstruction();
    try {
        run();
    } catch (...) {
        engine.EndConstruction();
        throw;
    }
    engine.EndConstruction();
}
