/*
 * Builds the vehicle catalogue from JSON and hands out one shared copy per engine, loaded on first
 * use.
 */
#include "game/shell/KDX_PlayerVehicles.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
eng::PerEngine<std::shared_ptr<KDX_PlayerVehicles>> g_instance;
}

std::shared_ptr<KDX_PlayerVehicles> KDX_PlayerVehicles::FromJson(const nlohmann::json& doc) {
    auto catalogue = std::make_shared<KDX_PlayerVehicles>();
    // at() throws when "vehicles" is missing; the fields of an entry may be absent and then keep
    // their defaults.
    for (const auto& v : doc.at("vehicles")) {
        Vehicles entry;
        entry.prefabName = v.value("vehicle", std::string());
        // The prefab name is the fallback here, so it has to be read first.
        entry.displayName = v.value("name", entry.prefabName);
        entry.price = v.value("price", entry.price);
        entry.unlocked = v.value("unlocked", entry.unlocked);
        entry.selectableForHighway = v.value("selectableForHighway", entry.selectableForHighway);
        entry.selectableForArena = v.value("selectableForArena", entry.selectableForArena);
        entry.vehicle = eng::Engine::Current().FindPrefab(entry.prefabName);
        // An entry without a template is still added: dropping it would shift the numbers of the
        // vehicles after it.
        if (!entry.vehicle)
            eng::Log::error("Vehicle catalogue: no template named '" + entry.prefabName + "'");
        catalogue->vehicles.push_back(std::move(entry));
    }
    return catalogue;
}

KDX_PlayerVehicles* KDX_PlayerVehicles::Instance() {
    auto& inst = g_instance.get();
    if (!inst) inst = eng::Resources::Load<KDX_PlayerVehicles>(kResourceName);
    return inst.get();
}
