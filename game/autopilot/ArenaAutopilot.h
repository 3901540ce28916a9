#pragma once
// The arena autopilot: plays with the player's own controls (the "Horizontal" and "Vertical"
// axes), skipping the intro if asked. It hunts the AI car nearest to it: first it drives round
// to the side of the car away from the car's nearest edge, then, lined up, it charges through
// the car towards that edge and brakes short of the edge itself, so the car goes over or takes
// a hard hit. Wherever it is, it keeps its own truck off the last metres of the deck, and a
// truck pinned in place backs off and tries again. It uses no randomness of its own.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class GameObject;
}  // namespace eng

class ArenaAutopilot : public eng::Component {
public:
    // Distances, m.
    static constexpr float kStageDistance = 9;  // behind the target, away from its edge, to line up
    static constexpr float kLinedUp = 3.0f;     // off the charge line that still counts as lined up
    static constexpr float kEdgeStop = 9.0f;    // from an edge: no nearer while charging
    static constexpr float kEdgeKeep = 12.0f;   // from an edge: turn back inside
    static constexpr float kContact = 5.5f;     // between centres: the ram has landed
    static constexpr float kBackOffRoom = 8;    // of deck wanted behind before backing off
    static constexpr float kHoldRadius = 10;    // round the deck's centre: where it waits
    static constexpr float kChargeRadius = 22;  // round the centre: targets inside are charged
    static constexpr float kWaitForTarget = 5;  // s in the middle before going after a car outside
    // Speeds, m/s.
    static constexpr float kStageSpeed = 7;
    static constexpr float kChargeSpeed = 12;  // about 43 km/h: a hard hit, and it can still stop
    // Being stuck.
    static constexpr float kStuckSpeed = 0.8f;   // m/s
    static constexpr float kStoppedSpeed = 2;    // m/s: slower than this at a target, the ram is over
    static constexpr float kStuckTime = 1.2f;    // s pushing without moving before backing off
    static constexpr float kBackOffTime = 1.0f;  // s

    float deckHalfSize = 30;  // m from the deck's centre (the origin) to an edge
    bool skipIntro = true;
    float startDelay = 0.2f;  // s of game time before it takes the controls

    void Update() override;
    void OnDisable() override;

    // The side of the deck a point is nearest: a unit vector along x or z, pointing out.
    static glm::vec3 NearestEdge(glm::vec3 p);
    // How far `p` is from the nearest edge (negative beyond it).
    float EdgeDistance(glm::vec3 p) const;

    const eng::GameObject* target() const { return target_.get(); }
    bool charging() const { return charging_; }

private:
    void Steer(eng::CarController& car, glm::vec3 aim, float speed, bool reverse = false);
    eng::GameObject* ChooseTarget(const glm::vec3& from);
    void Release();

    eng::Ref<eng::GameObject> target_;
    bool steering_ = false;
    bool charging_ = false;
    double firstSeen_ = -1;
    float stuckFor_ = 0;
    float backOffLeft_ = 0;
    float waited_ = 0;  // s in the middle with no charge
};
