#include "game/levels/TrailerHitchSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/PropShapes.h"
#include "game/levels/TrailerGuard.h"
#include "game/levels/TrailerOnOff.h"

void TrailerHitchSetup::Update() {
    if (done_) return;
    eng::CarController* car = eng::CarController::PlayerCar();
    if (!car) return;
    done_ = true;
    eng::GameObject& truck = car->gameObject();
    auto* hitch = truck.GetComponent<TrailerOnOff>();
    if (!hitch) hitch = &truck.AddComponent<TrailerOnOff>();
    if (hitch->Trailer) return;  // another loose trailer fitted it already
    const eng::BoxCollider* body = car->gameObject().GetComponent<eng::BoxCollider>();
    const glm::vec3 bodyCentre = body ? body->center : glm::vec3(0);
    const glm::vec3 bodySize = body ? body->size : glm::vec3(2, 1, 4.5f);
    eng::GameObject& towed = truck.scene().CreateGameObject("towedTrailer");
    towed.transform().SetParent(&truck.transform(), false);
    const float floor = bodyCentre.y - bodySize.y * 0.5f + kClearance;
    towed.transform().setLocalPosition(
        {0, floor + size.y * 0.5f, bodyCentre.z - bodySize.z * 0.5f - kHitchGap - size.z * 0.5f});
    levels::PropLook(towed, size, colour, eng::MaterialLook::Metal);
    eng::GameObject& bar = truck.scene().CreateGameObject("towbar");
    bar.transform().SetParent(&towed.transform(), false);
    bar.transform().setLocalPosition({0, -size.y * 0.3f, size.z * 0.5f + kHitchGap * 0.5f});
    levels::PropLook(bar, {0.15f, 0.15f, kHitchGap + 0.2f}, {0.2f, 0.2f, 0.22f, 1}, eng::MaterialLook::Metal);
    eng::GameObject& guard = truck.scene().CreateGameObject("trailerGuard");
    guard.transform().SetParent(&towed.transform(), false);
    guard.transform().setLocalPosition({0, size.y * (0.5f - kGuardShare * 0.5f), 0});
    levels::PropCollider(guard, {size.x + 0.1f, size.y * kGuardShare, size.z + 0.1f}, true);
    guard.AddComponent<TrailerGuard>();
    // What traffic sees of the trailer: a box tagged as the player on a body of its own that
    // only follows the truck (kinematic), so it neither scrapes the ground nor weighs on the
    // truck, and cars wait for the trailer as they do for the truck.
    eng::GameObject& top = truck.scene().CreateGameObject("trailerTop");
    top.setTag("Player");
    top.transform().SetParent(&towed.transform(), false);
    top.transform().setLocalPosition(guard.transform().localPosition());
    levels::PropCollider(top, {size.x, size.y * kGuardShare, size.z}, false);
    auto& carried = top.AddComponent<eng::Rigidbody>();
    carried.isKinematic = true;
    carried.useGravity = false;
    towed.SetActive(false);
    hitch->Trailer = &towed;
}
