#pragma once
// The highway autopilot: drives the player's vehicle with the player's own controls (the
// "Horizontal" and "Vertical" axes). It keeps a lane, changes lanes into gaps to overtake, shaves
// past traffic close enough for near misses, and steers for the coins and batteries it can reach.
//
// Every frame it scores a few lateral targets (each lane's centre, a line just clear of a car it
// can shave past, a pickup's lane) by the traffic it would meet on the way there and once there,
// keeps its current target unless another is clearly better or the current one closes, and then
// steers for that line (a sideways speed set by the distance to go, a sideways pull by the
// sideways speed, within what the truck's track and height allow) while holding a speed that
// keeps it off the car ahead.
// It uses no randomness of its own: the same scene and seed drive the same run.
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class CarController;
}
class KDX_PlayerHandler;

class HighwayAutopilot : public eng::Component {
public:
    // Speeds, m/s.
    static constexpr float kCruiseSpeed = 33;       // about 120 km/h
    static constexpr float kMinShaveSpeed = 17.5f;  // a near miss needs more than 60 km/h (16.7 m/s)
    // m/s faster than the car being shaved as it passes, and never more. A touch at 10 m/s or more
    // is a crash, but the line is held to a few centimetres and the closing speed sets how many
    // cars it passes a minute: at 8 it passed too few for ten near misses in two minutes.
    static constexpr float kShaveClosing = 10;
    static constexpr float kMaxShaveClosing = 11;
    // Distances, m.
    static constexpr float kShaveGap = 0.2f;     // between the two bodies' sides when shaving past
    static constexpr float kSideMargin = 0.45f;  // kept clear either side on any other line
    static constexpr float kLookAhead = 140;     // traffic farther ahead is not considered
    static constexpr float kShaveReach = 55;     // a car is worth shaving once this close ahead
    static constexpr float kPickupReach = 120;   // pickups this close ahead are worth a detour
    static constexpr float kFollowGap = 9;       // bumper to bumper, when stuck behind a car
    static constexpr float kSwitchMargin = 25;   // score a new target must win by

    float cruiseSpeed = kCruiseSpeed;
    float startDelay = 0.3f;  // s of game time before it takes the controls

    void Update() override;
    void OnDisable() override;

    // What the autopilot knows of one other road user, in world metres and m/s along +z.
    struct Mover {
        float x = 0, z = 0;  // centre
        float halfWidth = 0, halfLength = 0;
        float speed = 0;         // along +z
        float lateralSpeed = 0;  // along +x
    };
    struct Pickup {
        float x = 0, z = 0;
        bool battery = false;
    };
    struct Self {
        float x = 0, z = 0, speed = 0;
        float halfWidth = 1, halfLength = 2.4f;
        float energy = 100;
    };
    struct Choice {
        float x = 0;      // the line to drive on
        float speed = 0;  // the speed to hold, m/s
        float score = -1e9f;
        float aheadGap = 0;  // m to the nearest car ahead on the line, bumper to bumper
        int shaving = -1;    // index of the mover being shaved past, -1 for none
    };
    // The best line and speed for `self` among `movers` and `pickups`, given the lanes' centres
    // and the line driven so far (`current`, kept unless another line is clearly better).
    static Choice Decide(const Self& self, const std::vector<Mover>& movers,
                         const std::vector<Pickup>& pickups, const std::vector<float>& lanes, float current,
                         float cruise);
    // The score of driving on line `x` (minus infinity where that line or the way there is closed).
    static Choice Score(const Self& self, const std::vector<Mover>& movers,
                        const std::vector<Pickup>& pickups, float x, int shaving, float cruise);

    float targetX() const { return target_; }
    // The player it drives: the one found last while that one stays shown, else found again.
    KDX_PlayerHandler* Player();

private:
    void Drive(eng::CarController& car, const Self& self, const Choice& choice);
    void Release();

    // The player found last; looked for again only once it is gone, hidden or being destroyed.
    eng::Ref<KDX_PlayerHandler> player_;
    bool steering_ = false;
    float target_ = 0;
    bool haveTarget_ = false;
    double firstSeen_ = -1;
    float boxedTime_ = 0;         // s stopped with every line closed
    double backingSince_ = -1e9;  // game time the last back-up began
};
