#pragma once
// The career levels as data: content/data/levels/levelN.json lists what level N lays out around
// its spawn point (the goal, the rocks beside the trail, the little hills, the coins off the
// line), and the builder turns it into the level's objects in the gameplay scene. A level
// without a file gets nothing.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace content {

struct CareerProp {
    enum class Kind {
        Goal,  // the finish volume (LevelObjective)
        Rock,  // solid scenery tagged "Enviroment": the cab must never hit it
        Hill,  // drivable ground tagged "OffRoad", tilted by `pitch`
        Coin,  // a pickup worth a few coins (CoinsCollection)
    };
    Kind kind;
    glm::vec3 position;  // m, centre, in the spawn point's frame (x right, z ahead, y up from the ground)
    glm::vec3 size;      // m
    float pitch = 0;     // degrees about x; negative lifts the far end
};

struct CareerLevel {
    int index;
    std::string title;
    std::vector<CareerProp> props;
};

// The level read from its file, or nothing when the file is missing or malformed (logged).
std::optional<CareerLevel> FindCareerLevel(int index);

// Builds the level under one "CareerLevel:N" object placed on the spawn point's ground, with
// the start-up piece that readies the player's truck. Coins show `coinLabel` when taken, if any.
// Returns that root.
eng::GameObject& BuildCareerLevel(eng::Scene& scene, const CareerLevel& level, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel = nullptr);

// On the level root: once the player's truck is in the scene, switches its engine off (the start
// button starts it) and fits the cab guard, a fail volume a little larger than the cab.
class CareerTruckSetup : public eng::Component {
public:
    static constexpr float kCabMargin = 0.15f;  // m the guard stands out from the body

    void Update() override;
    eng::GameObject* cabGuard() const { return guard_; }

private:
    eng::GameObject* guard_ = nullptr;
};

}  // namespace content
