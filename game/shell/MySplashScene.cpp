/*
 * Waits in a coroutine started on enable, then requests the scene held in sceneName_.
 */
#include "game/shell/MySplashScene.h"

#include "engine/core/Engine.h"
#include "game/shell/LoadingWait.h"

void MySplashScene::OnEnable() {
    StartCoroutine(LoadAfterWait());
}

eng::Routine MySplashScene::LoadAfterWait() {
    co_await LoadingWait(kWaitSeconds);
    eng::SceneManager::LoadScene(sceneName_);
}
