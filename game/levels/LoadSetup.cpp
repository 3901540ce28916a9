#include "game/levels/LoadSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/ChangeParent.h"
#include "game/levels/LevelFail.h"
#include "game/levels/PropShapes.h"

void LoadSetup::Update() {
    if (made_) {
        // Handed over to the level: the crate is off the truck for good.
        eng::GameObject* holder = holder_.get();
        eng::GameObject* guard = guard_.get();
        eng::GameObject* truck = truck_.get();
        if (holder && guard && !guard->activeSelf() &&
            (!truck || holder->transform().parent() != &truck->transform()))
            guard->SetActive(true);
        return;
    }
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) return;
    eng::GameObject& truck = car->gameObject();
    const eng::BoxCollider* body = car->gameObject().GetComponent<eng::BoxCollider>();
    const glm::vec3 bodyCentre = body ? body->center : glm::vec3(0);
    const glm::vec3 bodySize = body ? body->size : glm::vec3(2, 1, 4.5f);
    eng::Scene& scene = truck.scene();
    // Made after the truck, so the world moves the crate after the truck in each step and the
    // crate keeps its own motion while it rides under the truck.
    eng::GameObject& holder = scene.CreateGameObject("loadHolder");
    holder.transform().SetParent(&truck.transform(), false);
    holder.transform().setLocalPosition(
        {0, bodyCentre.y + bodySize.y * 0.5f + size.y * 0.5f + kDrop, bodyCentre.z + bedOffset});
    // A low tailgate: pulling away does not slide the crate off the back, a hard bump lifts it
    // over. Part of the truck's own body.
    eng::GameObject& gate = scene.CreateGameObject("tailgate");
    gate.transform().SetParent(&truck.transform(), false);
    gate.transform().setLocalPosition(
        {0, bodyCentre.y + bodySize.y * 0.5f + tailgate * 0.5f, bodyCentre.z - bodySize.z * 0.5f + 0.05f});
    levels::PropCollider(gate, {bodySize.x, tailgate, 0.1f}, false);
    levels::PropLook(gate, {bodySize.x, tailgate, 0.1f}, {0.25f, 0.25f, 0.27f, 1}, eng::MaterialLook::Metal);
    eng::GameObject& crate = scene.CreateGameObject("load");
    crate.transform().SetParent(&holder.transform(), false);
    levels::PropLook(crate, size, colour, eng::MaterialLook::Plain);
    levels::PropCollider(crate, size, false, friction);
    auto& rb = crate.AddComponent<eng::Rigidbody>();
    rb.mass = mass;
    rb.angularDrag = 0.5f;
    crate.AddComponent<ChangeParent>().OldParent = &holder;
    // The world sees contacts a step after it sees overlaps, so a live guard would end the
    // level before the crate was handed over; it waits for the handover instead.
    eng::GameObject& guard = scene.CreateGameObject("loadGuard");
    guard.transform().SetParent(&crate.transform(), false);
    levels::PropCollider(guard, size + glm::vec3(kGuardMargin), true);
    auto& fail = guard.AddComponent<LevelFail>();
    fail.groundReason = fail.sceneryReason = "The crate fell off";
    guard.SetActive(false);
    truck_ = &truck;
    holder_ = &holder;
    guard_ = &guard;
    made_ = true;
}
