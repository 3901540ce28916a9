#pragma once
// Spins its object about the vertical axis at a steady 100 degrees per second of game time, the
// same at any frame rate: coins and pickups turn on the spot.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class Rotate : public eng::Component {
public:
    static constexpr float kDegreesPerSecond = 100;

    glm::vec3 angle{0, 0, 0};  // Euler angles, degrees

    void Start() override;
    void Update() override;
};
