/*
 * Sets the lights once at start from the stored scene name; any name but the two known ones leaves
 * them as they were.
 */
#include "game/levels/LightsOnOff.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void LightsOnOff::Start() {
    const std::string scene = eng::Prefs::getString(keys::kSceneIndex);
    eng::Log::info(scene);
    eng::GameObject* lights = Lights.get();
    if (!lights) return;
    if (scene == kDayScene)
        lights->SetActive(false);
    else if (scene == kNightScene)
        lights->SetActive(true);
}
