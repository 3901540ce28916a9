/*
 * Adds one to the active scene's build index and loads that scene, so 0 leads to 1.
 */
#include "game/shell/NextSceneLoader.h"

#include "engine/core/Engine.h"

void NextSceneLoader::Start() {
    eng::Engine& e = eng::Engine::Current();
    e.LoadScene(e.activeScene().buildIndex() + 1);
}
