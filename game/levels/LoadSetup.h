#pragma once
// On a load piece: once the truck is in the scene a crate is set loose on its bed. It is its own
// body, held there by friction alone, so a hard bump or a steep lurch throws it off. Where it
// lands on the ground `ChangeParent` hands it over to the level's environment; from then on its
// guard is live, and the ground it lies on fails the level.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class LoadSetup : public eng::Component {
public:
    static constexpr float kDrop = 0.03f;         // m above the bed it is let go
    static constexpr float kGuardMargin = 0.06f;  // m the guard stands out from the crate

    glm::vec3 size{1.1f, 0.8f, 1.1f};  // m
    float mass = 150;                  // kg
    float friction = 0.9f;
    float bedOffset = -1.2f;  // m along the truck from the body's centre to the crate's centre
    float tailgate = 0.15f;   // m high
    glm::vec4 colour{0.7f, 0.5f, 0.25f, 1};

    void Update() override;

private:
    bool made_ = false;
    eng::Ref<eng::GameObject> truck_, holder_, guard_;
};
