// Vehicle templates named by the catalogue. Until the drivable vehicles arrive, each is a
// placeholder body that carries its name.
#include "content/prefabs/Prefabs.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterVehiclePrefabs(eng::Engine& engine) {
    for (const char* name :
         {"PickupTruck", "OffroadJeep", "CargoTruck", "MonsterTruck", "HeavyHauler", "ArmyTank"}) {
        engine.RegisterPrefab(eng::MakePrefab(name, [](eng::GameObject& root) {
            root.setTag("Player");
            root.scene().CreateGameObject("Body").transform().SetParent(&root.transform(), false);
        }));
    }
}

}  // namespace content
