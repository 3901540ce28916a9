// The scene chain: start-up, loading scene, and the stand-ins for the menu and gameplay scenes
// until their own builders arrive.
#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/shell/MySplashScene.h"
#include "game/shell/NextSceneLoader.h"
#include "game/shell/PrefKeys.h"

namespace content {

namespace {
eng::GameObject& MakeCamera(eng::Scene& scene) {
    eng::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<eng::AudioListener>();
    return cam;
}

eng::Button& MakeButton(eng::Scene& scene, const std::string& name, std::function<void()> onClick) {
    eng::GameObject& go = scene.CreateGameObject(name);
    auto& button = go.AddComponent<eng::Button>();
    button.onClick.Subscribe(std::move(onClick));
    return button;
}
}  // namespace

void BuildStartupScene(eng::Scene& scene) {
    MakeCamera(scene);
    scene.CreateGameObject("Startup").AddComponent<NextSceneLoader>();
}

void BuildSplashScene(eng::Scene& scene) {
    MakeCamera(scene);
    scene.CreateGameObject("Loading").AddComponent<MySplashScene>();
}

void BuildMainMenuScene(eng::Scene& scene) {
    MakeCamera(scene);
    eng::Log::info("MainMenu: placeholder menu");
    MakeButton(scene, "StartScene", [] {
        std::string next = eng::Prefs::getString(keys::kSceneIndex, keys::kDefaultGameplayScene);
        eng::SceneManager::LoadScene(next.empty() ? std::string(keys::kDefaultGameplayScene) : next);
    });
}

void BuildGameplayScene(eng::Scene& scene) {
    MakeCamera(scene);
    eng::Log::info(scene.name() + ": placeholder gameplay");
    MakeButton(scene, "MainMenu", [] { eng::SceneManager::LoadScene(kStartupScene); });
}

}  // namespace content
