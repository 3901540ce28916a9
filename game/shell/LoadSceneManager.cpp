/*
 * Runs the delay in a coroutine and then requests the scene; a delay of zero or less skips the
 * wait.
 */
#include "game/shell/LoadSceneManager.h"

#include "engine/core/Engine.h"
#include "game/shell/LoadingWait.h"

void LoadSceneManager::Start() {
    StartCoroutine(LoadAfterDelay());
}

eng::Routine LoadSceneManager::LoadAfterDelay() {
    if (delay > 0) co_await LoadingWait(delay);
    LoadScene();
}

void LoadSceneManager::LoadScene() {
    eng::SceneManager::LoadScene(sceneName);
}
