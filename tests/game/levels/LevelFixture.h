#pragma once
// A small offroad level: a player truck from the vehicle kit that slides where a test sends it
// (no gravity, so it needs no ground), the level controller as the holder of the buttons, hints
// and sounds the hazards use, the level script for power mode, and trigger volumes on demand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/UIController.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/levels/CustomScript.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookStart.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace levels_test {

// Counts the sounds started, by the source's object name.
class SoundCounter : public eng::AudioBackend {
public:
    std::map<std::string, int> plays;
    void Play(eng::AudioSource& s) override { ++plays[s.gameObject().name()]; }
    void Stop(eng::AudioSource&) override {}
};

struct LevelTest : ::testing::Test {
    static constexpr float kBaseTorque = 3000;

    testing_support::TestWorld world{{.registerContent = false}};
    SoundCounter sounds;
    eng::GameObject* truck = nullptr;
    eng::CarController* car = nullptr;
    eng::Rigidbody* body = nullptr;
    GamePlayHandler* gph = nullptr;
    CustomScript* script = nullptr;
    eng::UIController* brake = nullptr;

    LevelTest() {
        eng::AudioSource::setBackend(&sounds);
        auto& t = eng::GameObject::Create("Truck");
        t.setTag("Player");
        t.transform().setPosition({0, 1, 0});
        car = &eng::AssembleVehicle(t, {.engineTorque = kBaseTorque});
        car->externalController = true;
        truck = &t;
        body = t.GetComponent<eng::Rigidbody>();
        body->useGravity = false;

        // The level controller here only holds the scene's objects; its own start-up (ads,
        // freezing the truck) is tested with the level scene.
        auto& h = eng::GameObject::Create("GamePlayHandler");
        gph = &h.AddComponent<GamePlayHandler>();
        gph->setEnabled(false);
        gph->hookbutton = &Hidden("hookbutton");
        gph->hookdirection = &Hidden("hookdirection");
        gph->levelfail = &Hidden("levelfail");
        auto& pedal = eng::GameObject::Create("brakebutton");
        brake = &pedal.AddComponent<eng::UIController>();
        brake->kind = eng::UIController::Kind::Brake;
        gph->brakebutton = pedal;
        gph->rcui = brake;
        gph->MudSound = &Sound("MudSound");

        script = &eng::GameObject::Create("CustomScript").AddComponent<CustomScript>();
    }
    ~LevelTest() override { eng::AudioSource::setBackend(nullptr); }

    eng::GameObject& Hidden(const std::string& name) {
        auto& go = eng::GameObject::Create(name);
        go.SetActive(false);
        return go;
    }
    eng::AudioSource& Sound(const std::string& name) {
        auto& s = eng::GameObject::Create(name).AddComponent<eng::AudioSource>();
        s.clip = std::make_shared<eng::AudioClip>(name, 0.5f);
        return s;
    }
    // A trigger box across the truck's lane, `depth` long along z from `z`.
    eng::GameObject& Volume(const std::string& name, float z, float depth = 4) {
        auto& go = eng::GameObject::Create(name);
        go.transform().setPosition({0, 1, z + depth / 2});
        auto& c = go.AddComponent<eng::BoxCollider>();
        c.size = {8, 6, depth};
        c.isTrigger = true;
        return go;
    }
    // Sends the truck along +z at `speed` m/s (0 stops it).
    void Slide(float speed) { body->setVelocity({0, 0, speed}); }
    void PlaceTruck(float z) {
        truck->transform().setPosition({0, 1, z});
        Slide(0);
    }
    bool Active(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
    int Plays(const std::string& name) { return sounds.plays[name]; }
};

}  // namespace levels_test
