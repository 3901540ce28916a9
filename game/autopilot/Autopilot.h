#pragma once
// The autopilot: drives a level's route with the controls a player has. It clicks the start
// button, moves the gear selector and the power lever, presses the hook button, holds the brake
// pedal, and steers and works the pedals through the "Horizontal" and "Vertical" axes.
//
// The route is a list of legs in the frame of the level's root (the spawn point's ground: the
// truck starts at the origin facing +z). A leg's actions run when it begins, one a frame, then the
// truck drives to the leg's point, steering pure-pursuit style along the line from the previous
// point and holding the leg's speed. Before a gear change, a hook, a wait or a brake the truck is
// brought to a standstill. It uses no randomness: the same scene and seed drive the same run.
//
// It drives whatever the player has: a car of the kit, steered by pure pursuit about its rear
// axle, or the tank on its hull drive, which turns on the spot by running its tracks against each
// other and so is steered by its heading. A long truck that the ground stops short of a leg's point
// (mud takes its pull at the front bumper, well before its middle gets there) counts as there once
// the point is under it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/autopilot/RouteLeg.h"

namespace eng {
class Transform;
}

struct DrivenVehicle;  // what the autopilot reads of the car or the tank it drives

class Autopilot : public eng::Component {
public:
    std::vector<RouteLeg> route;
    // The object whose pose is the route's frame ("CareerLevel:3"); empty or missing: the truck's
    // pose when the autopilot first sees it.
    std::string frameName;
    float startDelay = 1.0f;    // s of game time before the first leg: the level freezes the truck first
    float arriveRadius = 2.0f;  // m from a leg's point that counts as there, driving on
    float stopRadius = 0.75f;   // m from it that counts as there, when the truck stops there
    float lookahead = 6.0f;     // m ahead along the line that the steering aims at, at most
    float stopDecel = 2.5f;     // m/s² planned when a leg must end at a standstill
    float controlWait = 10.0f;  // s an action waits for its control to appear
    float stallTime =
        2.0f;  // s on the throttle without moving before a stop is taken as where the ground holds it

    void Update() override;
    void OnDisable() override;

    bool finished() const { return phase_ == Phase::Done; }
    int legIndex() const { return leg_; }
    // Where the autopilot is, for a report when a run goes wrong ("leg 2 of 5, at (3.1, 40.2)").
    std::string Describe() const;
    // A route point in world space (valid once the run has begun).
    glm::vec3 ToWorld(glm::vec2 routePoint) const;

    // Empty when every action of the route is one the autopilot knows, else what is wrong.
    static std::string CheckRoute(const std::vector<RouteLeg>& route);
    // The route's point mapped through a frame: x right, z ahead of the frame's origin.
    static glm::vec3 RouteToWorld(const glm::vec3& origin, const glm::quat& rotation, glm::vec2 p);
    // Normalised steering (-1 left .. 1 right) towards `target`, as seen from a truck at
    // `position` turned by `rotation`; `backwards` when it is backing up.
    static float PursuitSteer(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target,
                              bool backwards, float wheelbase, float maxSteerDegrees);
    // The same for a hull that turns on the spot: steering by the angle to `target`, full lock at
    // `fullLockDegrees` and beyond. Backing up, a track drive turns the other way round.
    static float HeadingSteer(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& target,
                              bool backwards, float fullLockDegrees);
    // Whether the scene has a player vehicle the autopilot can drive.
    static bool PlayerVehicleShowing();

private:
    enum class Phase { Boot, Stopping, Actions, Driving, Done };
    enum class Step { Done, Busy };

    Step RunAction(const DrivenVehicle& v, const std::string& action);
    void BeginLeg(int leg);
    void Drive(const DrivenVehicle& v);
    void HoldStill(const DrivenVehicle& v);
    void SetPedals(float vertical, bool brakePedal);
    void SetHandbrake(bool on);  // the "space" key, for a scene without a brake pedal
    bool NeedsStop(const RouteLeg& leg) const;
    bool EndsStopped(int leg) const;
    glm::vec3 LegStart(int leg) const;
    glm::vec3 AimPoint(const glm::vec3& at, int leg, float lookahead) const;

    Phase phase_ = Phase::Boot;
    int leg_ = 0;
    std::size_t action_ = 0;
    double phaseStart_ = 0;  // game time the current phase or action began
    double firstSeen_ = -1;  // game time the truck was first seen
    int readyFrames_ = 0;    // frames the current action's control has been showing
    glm::vec3 origin_{0};
    glm::quat rotation_{1, 0, 0, 0};
    float integral_ = 0;
    float grade_ = 0;           // the slope under the truck, smoothed (sine of the climb)
    double stalledSince_ = -1;  // game time the truck stopped moving under throttle, or -1
    bool heatCut_ = false;
    bool pedalHeld_ = false;
    bool handbrakeHeld_ = false;
};
