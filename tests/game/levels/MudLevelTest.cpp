// A short mud level played through with the kit's real driving: the frozen truck is released by
// the start button, the mud traps it however hard the player pushes, the tow hook pulls it out,
// and the goal pays the win. The numbers of the mud and the hook have to work with the physics.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/DashboardReadout.h"
#include "engine/vehicle/UIController.h"
#include "engine/vehicle/VehicleAssembly.h"
#include "game/levels/CustomScript.h"
#include "game/levels/DashboardButton.h"
#include "game/levels/GamePlayHandler.h"
#include "game/levels/HookFalse.h"
#include "game/levels/HookStart.h"
#include "game/levels/LevelObjective.h"
#include "game/levels/MudScript.h"
#include "game/levels/TowLine.h"
#include "game/levels/mudDetectorScript.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

eng::GameObject& Trigger(const char* name, float z0, float z1) {
    auto& go = eng::GameObject::Create(name);
    go.transform().setPosition({0, 1.5f, (z0 + z1) / 2});
    auto& c = go.AddComponent<eng::BoxCollider>();
    c.size = {12, 4, z1 - z0};
    c.isTrigger = true;
    return go;
}

// The level: ground, the driving UI, the level controller and script, the truck with its hook
// point, a mud pit with its far side, the tow's release volume, an anchor and the goal.
struct MudLevel {
    testing_support::TestWorld world{{.registerContent = false}};
    eng::UIController* gas = nullptr;
    eng::GameObject* hookButtonObject = nullptr;
    eng::GameObject* releaseHolderObject = nullptr;
    GamePlayHandler* gph = nullptr;
    CustomScript* scriptPtr = nullptr;
    eng::GameObject* truckObject = nullptr;
    eng::CarController* carPtr = nullptr;
    DashboardButton* startPtr = nullptr;
    mudDetectorScript* mudPtr = nullptr;

    MudLevel() {
        eng::Prefs::setInt(keys::kModeSelection, 1);
        eng::Prefs::setInt(keys::kLevelIndex, 2);

        auto& ground = eng::GameObject::Create("Ground");
        ground.setTag("OffRoad");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<eng::BoxCollider>().size = {400, 1, 400};

        // The level's driving UI: gas and brake pedals, the start button.
        auto& gasPedal = eng::GameObject::Create("gas").AddComponent<eng::UIController>();
        gasPedal.kind = eng::UIController::Kind::Gas;
        auto& brakeObject = eng::GameObject::Create("brakebutton");
        auto& brakePedal = brakeObject.AddComponent<eng::UIController>();
        brakePedal.kind = eng::UIController::Kind::Brake;

        auto& controller = eng::GameObject::Create("GamePlayHandler").AddComponent<GamePlayHandler>();
        controller.brakebutton = brakeObject;
        auto& hookButton = eng::GameObject::Create("hookbutton");
        hookButton.SetActive(false);
        controller.hookbutton = hookButton;
        auto& script = eng::GameObject::Create("CustomScript").AddComponent<CustomScript>();

        auto& truck = eng::GameObject::Create("Truck");
        truck.setTag("Player");
        truck.transform().setPosition({0, 0.8f, 0});
        eng::CarController& car = eng::AssembleVehicle(truck, {.mass = 7500, .engineTorque = 3000});
        car.KillEngine();
        truck.BroadcastMessage("EnableController");  // as the match controller does at the spawn
        auto& hookPoint = eng::GameObject::Create("HookPoint");
        hookPoint.transform().SetParent(&truck.transform(), false);
        hookPoint.transform().setLocalPosition({0, 1, 2.2f});
        levels::AddTowLine(hookPoint);
        hookPoint.AddComponent<HookStart>();

        auto& startButton = eng::GameObject::Create("StartEngine");
        auto& start = startButton.AddComponent<DashboardButton>();
        start._buttonType = eng::DashboardButton::ButtonType::Start;

        // Mud from 15 to 25 m, its far side at 25 to 26, the tow's release volume past it, an anchor
        // on the far bank, and the goal.
        auto& mud = Trigger("Mud", 15, 25).AddComponent<mudDetectorScript>();
        Trigger("MudExit", 25, 26).AddComponent<MudScript>();
        auto& releaseHolder = eng::GameObject::Create("mudfalse_object");
        auto& release = Trigger("HookFalse", 32, 34);
        release.transform().SetParent(&releaseHolder.transform(), true);
        release.AddComponent<HookFalse>().mds = mud;
        releaseHolder.SetActive(false);
        mud.mudfalse_object = releaseHolder;
        auto& anchor = eng::GameObject::Create("Tree");
        anchor.setTag("hookTree");
        anchor.transform().setPosition({4, 0, 45});
        Trigger("Goal", 50, 54).AddComponent<LevelObjective>();

        gas = &gasPedal;
        hookButtonObject = &hookButton;
        releaseHolderObject = &releaseHolder;
        gph = &controller;
        scriptPtr = &script;
        truckObject = &truck;
        carPtr = &car;
        startPtr = &start;
        mudPtr = &mud;
    }
};

// Starts the engine of the frozen truck and drives it into the mud at full throttle; returns
// where it came to a stop, ten seconds later.
float DriveIntoTheMud(MudLevel& l) {
    l.world.RunSeconds(1);
    eng::Rigidbody& body = *l.truckObject->GetComponent<eng::Rigidbody>();
    EXPECT_TRUE(body.isKinematic);  // frozen until the engine starts
    l.startPtr->OnClicked();
    EXPECT_TRUE(l.carPtr->engineRunning);
    EXPECT_FALSE(body.isKinematic);
    l.gas->pressed = true;
    EXPECT_TRUE(l.world.RunUntil([&] { return l.mudPtr->true_race; }, 10));
    EXPECT_EQ(body.mass, 12000);
    l.world.RunSeconds(8);  // the brake lets go after 5 s, but ten newton-metres move nothing
    const float stuckAt = l.truckObject->transform().position().z;
    EXPECT_LT(stuckAt, 25);
    EXPECT_TRUE(l.hookButtonObject->activeSelf());
    l.world.RunSeconds(2);
    EXPECT_NEAR(l.truckObject->transform().position().z, stuckAt, 0.3f);
    return stuckAt;
}

// Mud, then the hook, then the win is played on the real bog of level 2 (HazardLevelsTest).

TEST(MudLevelTest, PowerModeDrivesOutButOverheatsIfLeftOn) {
    MudLevel l;
    l.carPtr->useEngineHeat = true;
    l.truckObject->AddComponent<eng::DashboardReadout>();
    auto& failed = eng::GameObject::Create("levelfail");
    failed.SetActive(false);
    l.gph->levelfail = failed;
    DriveIntoTheMud(l);
    l.scriptPtr->PowerON();
    // Out of the mud and past its far side: power mode keeps its torque there.
    ASSERT_TRUE(l.world.RunUntil([&] { return l.truckObject->transform().position().z > 27; }, 20));
    EXPECT_EQ(l.carPtr->engineTorque, 3000 + 8000);
    // Revved at full power the engine runs hot: the level-failed panel, once. (Stopped short of
    // the goal, in neutral.)
    eng::Destroy(*eng::GameObject::Find("Goal"));
    l.carPtr->NGear = true;
    ASSERT_TRUE(l.world.RunUntil([&] { return failed.activeSelf(); }, 120));
    EXPECT_GT(eng::Prefs::getFloat(keys::kEngineHeatValue), 95);
    EXPECT_EQ(l.world.log().Count("level failed"), 1);
}

}  // namespace
