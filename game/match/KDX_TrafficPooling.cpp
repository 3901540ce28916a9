/*
 * Keeps a fixed set of traffic cars circulating around the player. The spawn event stores the
 * player's transform and then builds the hidden copies, so Update has nothing to measure against
 * until that event arrives. From then on each frame compares every pooled car's z with the
 * player's and passes those outside the window to ReAlignTraffic, which shows, moves and, after
 * CheckIfClipping, perhaps hides the car again.
 */
#include "game/match/KDX_TrafficPooling.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/match/KDX_BoundsExtension.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_TrafficCarController.h"
#include "game/match/SceneInstance.h"

KDX_TrafficPooling* KDX_TrafficPooling::Instance() {
    return match::SceneInstance<KDX_TrafficPooling>();
}

void KDX_TrafficPooling::OnEnable() {
    // The callback holds a Ref and tests it on each call, so a spawn event that finds this
    // component gone does nothing.
    eng::Ref<KDX_TrafficPooling> self(this);
    spawnToken_ = KDX_GameplayHandler::OnPlayerSpawned().Subscribe([self](KDX_PlayerHandler* player) {
        KDX_TrafficPooling* live = self.get();
        if (!live || !player) return;
        live->playerVehicle = &player->transform();
        live->CreateTraffic();
    });
}

void KDX_TrafficPooling::OnDisable() {
    KDX_GameplayHandler::OnPlayerSpawned().Unsubscribe(spawnToken_);
    spawnToken_ = 0;
}

void KDX_TrafficPooling::CreateTraffic() {
    // One pool per match: a second spawn event (a level script, a test) must not double it.
    if (created_) return;
    // Never reset, so disabling and enabling the component again keeps the same pool.
    created_ = true;
    const KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    const bool night = match && match->_dayType == KDX_GameplayHandler::DayType::night;
    for (const TrafficCars& entry : trafficCars) {
        const eng::GameObject* original = entry.trafficCar.get();
        if (!original || !original->prefab()) continue;
        // A frequence of zero or less adds no copies of that template.
        for (int i = 0; i < entry.frequence; ++i) {
            eng::GameObject& copy = eng::Instantiate(*original);
            if (auto* car = copy.GetComponent<KDX_TrafficCarController>()) _trafficCars.emplace_back(car);
            if (night) copy.BroadcastMessage("EnableLights");
            copy.SetActive(false);
        }
    }
}

void KDX_TrafficPooling::Update() {
    AnimateTraffic();
}

void KDX_TrafficPooling::AnimateTraffic() {
    const eng::Transform* player = playerVehicle.get();
    if (!player) return;
    const float p = player->position().z;
    for (const auto& ref : _trafficCars) {
        KDX_TrafficCarController* car = ref.get();
        if (!car) continue;
        const float c = car->transform().position().z;
        // With the player at z = 200, cars below 185 or above 350 are moved; one at exactly 185 or
        // 350 stays. New positions lie 50 to 149 m ahead, inside this window, so a car hidden for
        // clipping keeps its place and gets another try only once it leaves the window.
        if (p > c + kBehind || p < c - kAhead) ReAlignTraffic(*car);
    }
}

void KDX_TrafficPooling::ReAlignTraffic(KDX_TrafficCarController& car) {
    const eng::Transform* player = playerVehicle.get();
    if (!player || lines.empty()) return;
    eng::GameObject& go = car.gameObject();
    if (!go.activeSelf()) go.SetActive(true);
    // The upper bound is exclusive: three lanes give 0, 1 or 2, each a valid index.
    const int lane = eng::Random::range(0, int(lines.size()));
    car.currentLine = lane;
    const eng::Transform* marker = lines[std::size_t(lane)].get();
    const float x = marker ? marker->position().x : 0.0f;
    const float z = player->position().z + float(eng::Random::range(kPlaceNearest, kPlaceFarthest));
    go.transform().SetPositionAndRotation({x, go.transform().position().y, z}, glm::quat(1, 0, 0, 0));
    go.BroadcastMessage("OnReAligned", {}, eng::SendMessageOptions::RequireReceiver);
    // Tested at the new position; a car without a trigger collider skips the test and stays
    // visible.
    if (const eng::BoxCollider* box = car.triggerCollider.get(); box && CheckIfClipping(*box))
        go.SetActive(false);
}

bool KDX_TrafficPooling::CheckIfClipping(const eng::BoxCollider& box) const {
    const eng::Bounds mine = box.bounds();
    for (const auto& ref : _trafficCars) {
        const KDX_TrafficCarController* other = ref.get();
        // The car being placed is recognised by its own collider, as it would otherwise clip with
        // itself. Hidden cars take up no room.
        if (!other || other->triggerCollider.get() == &box || !other->gameObject().activeInHierarchy())
            continue;
        const eng::BoxCollider* theirs = other->triggerCollider.get();
        if (theirs && KDX_BoundsExtension::ContainBounds(box.transform(), mine, theirs->bounds()))
            return true;
    }
    return false;
}
