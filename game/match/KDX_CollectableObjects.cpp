/*
 * Sorts the child objects into lists by name, tags them, and then turns those near the player from
 * a coroutine that never ends by itself. Start has to fill collectableObjects before the coroutine
 * begins, since both the sorting and the spinning walk that list.
 */
#include "game/match/KDX_CollectableObjects.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

void KDX_CollectableObjects::Start() {
    collectableObjects.clear();
    for (eng::Transform* child : transform().children()) collectableObjects.emplace_back(child);
    struct Kind {
        const std::string& name;
        std::vector<eng::Ref<eng::Transform>>& list;
        const char* tag;
    } kinds[] = {{batteryName, batteries, "Battery"},
                 {twentyFiveDollarsName, twentyFiveDollars, "TwentyFiveCoins"},
                 {fiftyDollarsName, fiftyDollars, "FiftyCoins"},
                 {hundredDollarsName, hundredDollars, "HundredCoins"},
                 {fiveHundredDollarsName, fiveHundredDollars, "FiveHundredCoins"}};
    // Names must match exactly. A child that matches none keeps its own tag but still spins; if
    // two kinds share a name, the child joins both lists and the later tag stays.
    for (Kind& kind : kinds)
        for (const auto& ref : collectableObjects)
            if (eng::Transform* t = ref.get(); t && t->gameObject().name() == kind.name) {
                kind.list.push_back(ref);
                t->gameObject().setTag(kind.tag);
            }
    StartCoroutine(SpinRoutine());
}

eng::Routine KDX_CollectableObjects::SpinRoutine() {
    while (true) {
        co_await eng::WaitForSeconds{kSpinPeriod};
        SpinNearby(eng::Time::deltaTime());
    }
}

void KDX_CollectableObjects::SpinNearby(float dt) {
    // Tried again on each step until a player exists.
    if (!player)
        if (eng::GameObject* found = eng::GameObject::FindWithTag("Player")) player = &found->transform();
    const eng::Transform* p = player.get();
    if (!p) return;
    // A `dt` of 0.02 at 100 degrees per second gives a turn of 2 degrees. It is multiplied on the
    // right below, so a tilted pickup turns about its own y axis and keeps its tilt.
    const glm::quat turn = glm::angleAxis(glm::radians(objectRotateSpeed * dt), glm::vec3(0, 1, 0));
    for (const auto& ref : collectableObjects) {
        eng::Transform* t = ref.get();
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        distance = glm::distance(t->position(), p->position());
        if (distance < kSpinRange) t->setLocalRotation(t->localRotation() * turn);
    }
}
