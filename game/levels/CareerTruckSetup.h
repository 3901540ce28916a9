#pragma once
// On the level root: once the player's truck is in the scene, switches its engine off (the start
// button starts it), fits the cab guard, a fail volume a little larger than the cab, and the tow
// hook's point on the front bumper ("hookPoint", with the hook and its line). A truck is fitted
// once, whichever setup finds it first. The tank, which tows nothing, only has its engine off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class CareerTruckSetup : public eng::Component {
public:
    static constexpr float kCabMargin = 0.15f;  // m the guard stands out from the body
    static constexpr float kHookReach = 0.1f;   // m the hook point stands out in front of the body

    void Update() override;
    eng::GameObject* cabGuard() const { return guard_.get(); }
    eng::GameObject* hookPoint() const { return hook_.get(); }

private:
    eng::Ref<eng::GameObject> guard_;
    eng::Ref<eng::GameObject> hook_;
    eng::Ref<eng::Component> tank_;  // the tank's hull drive, once its engine is off
};
