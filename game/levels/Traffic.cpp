#include "game/levels/Traffic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/vehicle/PathFollower.h"

namespace {
bool Blocks(const eng::Collider& c) {
    return c.CompareTag("Player") || c.CompareTag("TrafficCar");
}
}  // namespace

void Traffic::Start() {
    if (eng::GameObject* car = Traffic_car.get()) traffic = car->GetComponent<eng::PathFollower>();
}

void Traffic::OnTriggerEnter(eng::Collider& other) {
    if (!Blocks(other)) return;
    blockers_.emplace_back(&other);
    if (eng::PathFollower* mover = traffic.get()) mover->Pause();
}

void Traffic::OnTriggerExit(eng::Collider& other) {
    if (!Blocks(other)) return;
    // One blocker leaving does not clear the way while another is still in front of the car;
    // blockers that are gone (destroyed inside) no longer count.
    std::erase_if(blockers_, [&](const eng::Ref<eng::Collider>& c) { return !c || c.get() == &other; });
    ResumeIfClear();
}

void Traffic::FixedUpdate() {
    if (blockers_.empty()) return;
    const std::size_t before = blockers_.size();
    std::erase_if(blockers_, [](const eng::Ref<eng::Collider>& c) {
        return !c || !c->enabled() || !c->gameObject().activeInHierarchy();
    });
    if (blockers_.size() != before) ResumeIfClear();
}

void Traffic::ResumeIfClear() {
    if (!blockers_.empty()) return;
    if (eng::PathFollower* mover = traffic.get()) mover->Resume();
}
