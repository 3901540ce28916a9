#pragma once
// The tow hook, on the truck's hook point. A press picks a random anchor (tagged "hookTree"),
// draws the tow line to it and gives the truck 8000 more engine torque so it can pull itself
// out; a release volume past the obstacle ends the tow. The pull is torque alone: the line only
// shows it.
//
// The two flags are shared by the whole game and survive scene loads (each run starts with both
// false). Writers set both at once: towing is (true, false), released is (false, true).
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class GameObject;
class LineRenderer;
}  // namespace eng

class CustomScript;

class HookStart : public eng::Component {
public:
    static constexpr float kHookTorque = 8000;  // N·m added while towing
    static constexpr int kLookupFrames = 3;     // frames in which the car's base torque is read
    static constexpr const char* kAnchorTag = "hookTree";

    struct Flags {
        bool hookTrue = false;   // a tow is in progress
        bool hookfalse = false;  // the tow has been released
    };
    static Flags& flags();
    static bool& hookTrue() { return flags().hookTrue; }
    static bool& hookfalse() { return flags().hookfalse; }
    // Ends a tow in progress (a failed level, a restart, the way back to the menu).
    static void Release() {
        hookTrue() = false;
        hookfalse() = true;
    }

    std::string tarName;  // name of the chosen anchor

    // A new scene's hook starts from "nothing released yet".
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The hook button (through the level script).
    void HookedClicked();
    // Development aid: whether the anchor is in a clear line of sight; the segment is kept in
    // `debugRay` for a development view to draw.
    bool DrawRay();

    eng::GameObject* desiredTarget() const { return DesiredTarget.get(); }
    eng::LineRenderer* line() const { return LR.get(); }
    float initialTorque() const { return initialTorque_; }
    std::pair<glm::vec3, glm::vec3> debugRay{};

private:
    bool PowerOn() const;

    std::string target;  // unused, kept from the scene data
    std::vector<eng::Ref<eng::GameObject>> treeArray;
    eng::Ref<eng::GameObject> tarObject;
    eng::Ref<eng::LineRenderer> LR;
    eng::Ref<eng::GameObject> DesiredTarget;
    eng::Ref<eng::CarController> carController;
    float initialTorque_ = 0;
    eng::Ref<CustomScript> CS;
    int counter = 0;
    float powerTorque = 0;
    bool pressedHere_ = false;  // a press in this scene set `powerTorque`
};
