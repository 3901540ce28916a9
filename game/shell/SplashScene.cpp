/*
 * Starts the wait on enable and requests the scene in sceneName_ once LoadingWait finishes.
 */
#include "game/shell/SplashScene.h"

#include "engine/core/Engine.h"
#include "game/shell/LoadingWait.h"

void SplashScene::OnEnable() {
    StartCoroutine(LoadAfterWait());
}

eng::Routine SplashScene::LoadAfterWait() {
    co_await LoadingWait(kWaitSeconds);
    eng::SceneManager::LoadScene(sceneName_);
}
