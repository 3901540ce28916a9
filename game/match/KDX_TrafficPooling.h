#pragma once
// The endless traffic of a highway match. When the player spawns it builds a fixed pool of cars
// from weighted templates, all hidden; every frame it moves each car that has fallen more than
// 15 m behind the player, or is more than 150 m ahead, to a random lane 50 to 149 m ahead. A
// moved car that lands on another visible car is hidden instead. The road runs along +z; lanes
// differ only in x. No car is created or destroyed once the pool is built.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace eng {
class BoxCollider;
}
class KDX_PlayerHandler;
class KDX_TrafficCarController;

// One template of the pool and how many copies of it to build.
struct TrafficCars {
    eng::Ref<eng::GameObject>
        trafficCar;     // placed in the scene (built from a prefab), with a KDX_TrafficCarController
    int frequence = 1;  // copies
};

class KDX_TrafficPooling : public eng::Component {
public:
    static constexpr float kBehind = 15;        // m behind the player that a car is recycled
    static constexpr float kAhead = 150;        // m ahead of the player that a car is recycled
    static constexpr int kPlaceNearest = 50;    // m ahead of the player, a recycled car's range
    static constexpr int kPlaceFarthest = 150;  // exclusive

    eng::Ref<eng::Transform> playerVehicle;       // nothing moves while it is missing
    std::vector<eng::Ref<eng::Transform>> lines;  // lane markers by increasing x; only x is used
    std::vector<TrafficCars> trafficCars;
    std::vector<eng::Ref<KDX_TrafficCarController>> _trafficCars;  // the pool, in creation order

    static KDX_TrafficPooling* Instance();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void CreateTraffic();
    void AnimateTraffic();
    void ReAlignTraffic(KDX_TrafficCarController& car);
    // Whether `box` overlaps the look-ahead box of another visible car of the pool.
    bool CheckIfClipping(const eng::BoxCollider& box) const;

private:
    eng::Event<KDX_PlayerHandler*>::Token spawnToken_ = 0;
    bool created_ = false;
};
