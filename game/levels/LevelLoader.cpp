/*
 * Instantiates the template at the stored index once, at start.
 */
#include "game/levels/LevelLoader.h"

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void LevelLoader::Start() {
    SelectedLevel = eng::Prefs::getInt(keys::kSelectedVehicleIndex);
    eng::Log::info("Level:" + std::to_string(SelectedLevel));
    // The range tests come first, so the array is never read out of bounds; an empty array rejects
    // every index.
    if (SelectedLevel < 0 || std::size_t(SelectedLevel) >= LevelsArray.size() ||
        !LevelsArray[std::size_t(SelectedLevel)]) {
        eng::Log::error("No level template " + std::to_string(SelectedLevel));
        return;
    }
    eng::Instantiate(LevelsArray[std::size_t(SelectedLevel)]);
}
