#pragma once
// A world with the gameplay scenes under test and a test vehicle in place of the first catalogue
// entry: it carries the player rules and records the messages the match sends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace content {
void BuildGameplayScene2(eng::Scene& scene);
void RegisterDrivableVehicles(eng::Engine& engine);
}  // namespace content

namespace match_test {

// Records the vehicle messages it receives, in order.
class MessageLog : public eng::Component {
public:
    std::vector<std::string> received;
    MessageLog() {
        for (const char* m :
             {"EnableController", "DisableController", "EnableEngine", "DisableEngine", "EnableLights"})
            Answer(m, [this, m] { received.emplace_back(m); });
    }
    int Count(const std::string& m) const { return int(std::count(received.begin(), received.end(), m)); }
};

// A box body without gravity, clear of the ground: it keeps the velocity a test gives it.
inline constexpr float kTestBodyLift = 0.8f;  // m from the pivot up to the box's centre
inline void BuildTestVehicle(eng::GameObject& root) {
    root.setTag("Player");
    auto& body = root.AddComponent<eng::Rigidbody>();
    body.useGravity = false;
    body.mass = 1500;
    auto& box = root.AddComponent<eng::BoxCollider>();
    box.size = {2, 1.5f, 4};
    box.center = {0, kTestBodyLift, 0};
    root.AddComponent<MessageLog>();
    root.AddComponent<KDX_PlayerHandler>();
}

struct MatchTest : ::testing::Test {
    testing_support::TestWorld world{testing_support::WorldOptions{.registerContent = false}};

    MatchTest() {
        eng::Engine& e = world.engine();
        content::RegisterAssetTypes(e);
        content::RegisterPrefabs(e);
        e.RegisterPrefab(eng::MakePrefab("PickupTruck", BuildTestVehicle));
        e.AddSceneToBuild("Startup", content::BuildStartupScene);
        e.AddSceneToBuild("SplashScene", content::BuildSplashScene);
        e.AddSceneToBuild("MainMenu", content::BuildMainMenu);
        e.AddSceneToBuild("gameplay", content::BuildGameplayScene2);
        e.AddSceneToBuild("NightGamePlay", content::BuildGameplayScene2);
    }

    // The catalogue's own drivable vehicles in place of the test vehicle (before anything plays).
    void UseDrivableVehicles() { content::RegisterDrivableVehicles(world.engine()); }

    // Loads a gameplay scene and runs its first frame (the vehicle spawns there).
    void Play(const std::string& scene = "gameplay") {
        world.LoadScene(scene);
        world.RunFrames(1);
    }

    // A gameplay scene whose match is of the given type.
    void PlayType(KDX_GameplayHandler::GameType type) {
        std::string name = "type" + std::to_string(int(type));
        if (world.engine().BuildIndexOf(name) < 0)
            world.engine().AddSceneToBuild(name, [type](eng::Scene& s) {
                content::BuildGameplayScene2(s);
                for (auto& go : s.objects())
                    if (auto* h = go->GetComponent<KDX_GameplayHandler>()) h->_gameType = type;
            });
        Play(name);
    }

    KDX_GameplayHandler& handler() { return eng::Deref(KDX_GameplayHandler::Instance()); }
    KDX_MenuHandlerGameplay& menu() { return eng::Deref(KDX_MenuHandlerGameplay::Instance()); }
    KDX_PlayerHandler& player() { return eng::Deref(eng::FindObjectOfType<KDX_PlayerHandler>()); }
    MessageLog& messages() { return eng::Deref(player().GetComponent<MessageLog>()); }
    eng::GameObject& vehicle() { return player().gameObject(); }
    bool Active(const std::string& name) {
        eng::GameObject* go = world.engine().FindByName(name);
        return go && go->activeInHierarchy();
    }
    eng::Rigidbody& body() { return eng::Deref(vehicle().GetComponent<eng::Rigidbody>()); }
    // Drives the test vehicle straight along its heading at `kmh`.
    void Drive(float kmh) { body().setVelocity(vehicle().transform().forward() * (kmh / 3.6f)); }
    // A static box at `pos`, tagged and on a layer, as pickups, zones and parked cars are.
    eng::GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size,
                         const std::string& tag = "Untagged", bool trigger = false, int layer = 0) {
        eng::GameObject& go = world.engine().activeScene().CreateGameObject(name);
        go.transform().setPosition(pos);
        go.setTag(tag);
        go.setLayer(layer);
        auto& c = go.AddComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return go;
    }
    static int Pref(std::string_view key) { return eng::Prefs::getInt(key); }
};

}  // namespace match_test
