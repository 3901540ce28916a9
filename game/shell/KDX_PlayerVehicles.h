#pragma once
// The vehicle catalogue asset "KDX_PlayerVehicles": the one list of drivable vehicles, indexed by
// vehicle number (the number in "SelectedVehicleIndex" and the "OwnedCarIndex" keys).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"

class KDX_PlayerVehicles : public eng::Asset {
public:
    static constexpr const char* kResourceName = "KDX_PlayerVehicles";

    struct Vehicles {
        eng::PrefabRef vehicle;  // the drivable vehicle created in gameplay
        float price = 0;         // coins
        bool unlocked = false;   // may be owned at all
        bool selectableForHighway = true;
        bool selectableForArena = true;
        std::string displayName;  // shown in the showroom
        std::string prefabName;   // the template's registered name
    };
    std::vector<Vehicles> vehicles;

    static KDX_PlayerVehicles* Instance();
    // Templates are looked up by name among the engine's registered prefabs.
    static std::shared_ptr<KDX_PlayerVehicles> FromJson(const nlohmann::json& doc);
};
