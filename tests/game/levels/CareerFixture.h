#pragma once
// A career level in the real gameplay scene with the real pickup: the fixture the level tests
// share. The test picks the level and plays it; the axes and the game speed are put back after.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/match/MatchFixture.h"

namespace levels_test {

struct CareerLevelTest : match_test::MatchTest {
    static constexpr int kCoins = 500;  // the balance every test starts with

    CareerLevelTest() {
        UseDrivableVehicles();
        eng::Prefs::setInt(keys::kSelectedVehicleIndex, 0);
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kPlayerCoins, kCoins);
    }
    ~CareerLevelTest() override {
        world.engine().input().ClearAxis("Vertical");
        world.engine().input().ClearAxis("Horizontal");
        eng::Time::setTimeScale(1);
    }

    eng::CarController& car() { return eng::Deref(vehicle().GetComponent<eng::CarController>()); }
    // An object by name, shown or hidden (not one on its way out).
    eng::GameObject& Named(const std::string& name) {
        eng::GameObject* found = nullptr;
        world.engine().ForEachObject([&](eng::GameObject& go) {
            if (!found && !go.destroying() && go.name() == name) found = &go;
        });
        return eng::Deref(found);
    }
};

}  // namespace levels_test
