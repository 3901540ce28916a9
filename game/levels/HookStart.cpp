#include "game/levels/HookStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/CustomScript.h"
#include "game/levels/Describe.h"
#include "game/levels/TowLine.h"

HookStart::Flags& HookStart::flags() {
    static eng::PerEngine<Flags> slot;
    return slot.get();
}

void HookStart::OnEnable() {
    hookfalse() = false;
}

void HookStart::Start() {
    carController = eng::CarController::PlayerCar();
    LR = levels::LineOn(gameObject());
    CS = eng::FindObjectOfType<CustomScript>();
}

bool HookStart::PowerOn() const {
    const CustomScript* cs = CS.get();
    return cs && cs->PowerStatus;
}

void HookStart::HookedClicked() {
    std::vector<eng::GameObject*> anchors = eng::GameObject::FindGameObjectsWithTag(kAnchorTag);
    if (anchors.empty()) return;  // nothing to tow to in this level

    if (!PowerOn()) {
        powerTorque = initialTorque_ + kHookTorque;
        pressedHere_ = true;
        if (eng::CarController* car = carController.get()) car->engineTorque = powerTorque;
    }
    eng::LineRenderer* line = LR.get();
    if (line) levels::SetLinePoint(*line, 0, transform().position());

    treeArray.assign(anchors.begin(), anchors.end());
    const int pick = eng::Random::range(0, int(anchors.size()));
    // The anchor is looked up by name: of two anchors with one name the first always wins.
    tarObject = eng::GameObject::Find(anchors[std::size_t(pick)]->name());
    tarName = tarObject ? tarObject->name() : anchors[std::size_t(pick)]->name();
    eng::Log::info("Selected Tree: " + tarName);

    DesiredTarget = eng::GameObject::Find(tarName);
    eng::Log::info("Desired Tree: " + levels::Describe(DesiredTarget.get()));

    if (line) {
        levels::ShowLine(*line, true);
        if (eng::GameObject* anchor = DesiredTarget.get())
            levels::SetLinePoint(*line, 1, anchor->transform().position());
    }
    hookTrue() = true;
    hookfalse() = false;
}

void HookStart::Update() {
    if (counter < kLookupFrames) {
        if (eng::CarController* car = eng::CarController::PlayerCar()) {
            carController = car;
            initialTorque_ = car->engineTorque;
        }
        ++counter;
    }
    eng::LineRenderer* line = LR.get();
    if (hookTrue()) {
        // The line follows the truck. A tow carried over from the last level has no anchor here.
        if (eng::GameObject* anchor = DesiredTarget.get(); anchor && line) {
            levels::SetLinePoint(*line, 0, transform().position());
            levels::ShowLine(*line, true);
            levels::SetLinePoint(*line, 1, anchor->transform().position());
        }
    }
    if (hookfalse()) {
        if (!PowerOn())
            if (eng::CarController* car = carController.get())
                // Back to the base torque. Without a press in this scene there is no tow torque
                // to take the 8000 from: the base is the torque read at start.
                car->engineTorque = pressedHere_ ? powerTorque - kHookTorque : initialTorque_;
        if (line) levels::ShowLine(*line, false);
        hookTrue() = false;
    }
}

bool HookStart::DrawRay() {
    eng::GameObject* anchor = eng::GameObject::Find(tarName);
    if (!anchor) return false;
    const glm::vec3 from = transform().position();
    const glm::vec3 to = anchor->transform().position();
    if (!eng::Physics::Linecast(from, to) || !anchor->CompareTag(kAnchorTag)) return false;
    debugRay = {from, to};
    return true;
}
