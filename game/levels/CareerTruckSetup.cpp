#include "game/levels/CareerTruckSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TankController.h"
#include "game/levels/HookStart.h"
#include "game/levels/LevelFail.h"
#include "game/levels/PropShapes.h"
#include "game/levels/TowLine.h"
#include "game/levels/levellast.h"

void CareerTruckSetup::Update() {
    if (guard_ || tank_) return;
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) {
        // The tank drives on its own hull drive: it only waits for the start button like a truck.
        eng::GameObject* player = eng::GameObject::FindWithTag("Player");
        if (auto* tank = player ? player->GetComponent<eng::TankController>() : nullptr) {
            tank->engineRunning = false;
            tank_ = tank;
        }
        return;
    }
    eng::GameObject& truck = car->gameObject();
    // One truck, one setup: the scene and every level root carry a setup, the first one fits it.
    if (eng::Transform* fitted = truck.transform().Find("cabGuard")) {
        guard_ = &fitted->gameObject();
        return;
    }
    auto* body = truck.GetComponent<eng::BoxCollider>();
    if (!body) return;
    car->KillEngine();
    // Lying on its side fails the level: the kit's reset watch has to run for the controller to hear of it.
    car->autoReset = true;
    const glm::vec3 size = body->size;
    eng::GameObject& guard = truck.scene().CreateGameObject("cabGuard");
    guard.transform().SetParent(&truck.transform(), false);
    // The upper half of the body and a margin round it: the trail's ground never reaches it on
    // the wheels, a rock face or the ground of a roll does.
    guard.transform().setLocalPosition(body->center + glm::vec3(0, size.y * 0.25f + kCabMargin * 0.5f, 0));
    levels::PropCollider(
        guard, {size.x + 2 * kCabMargin, size.y * 0.5f + kCabMargin, size.z + 2 * kCabMargin}, true);
    guard.AddComponent<LevelFail>();
    guard_ = &guard;

    // The tow hook on the front bumper, with its line. It hides itself on the levels without a tow.
    eng::GameObject& hook = truck.scene().CreateGameObject("hookPoint");
    hook.setTag("hook");
    hook.transform().SetParent(&truck.transform(), false);
    hook.transform().setLocalPosition(body->center +
                                      glm::vec3(0, -size.y * 0.25f, size.z * 0.5f + kHookReach));
    levels::AddTowLine(hook);
    hook.AddComponent<HookStart>();
    hook.AddComponent<levellast>().hookstart = &hook;
    hook_ = &hook;
}
