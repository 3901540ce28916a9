#pragma once
// On a loose trailer: once the truck is in the scene it gets the hitch (`TrailerOnOff`) and, hidden
// behind it, the trailer it will tow. The towed trailer carries a guard of its own in its upper
// part: swinging it into a rock ends the run as the cab would.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class TrailerHitchSetup : public eng::Component {
public:
    static constexpr float kHitchGap = 0.5f;    // m between the truck's tail and the trailer
    static constexpr float kClearance = 0.35f;  // m the trailer's floor rides above the body's floor
    static constexpr float kGuardShare = 0.4f;  // upper share of the trailer's height that is guarded

    glm::vec3 size{2, 1.4f, 4};  // m, the trailer's box
    glm::vec4 colour{0.55f, 0.5f, 0.42f, 1};

    void Update() override;

private:
    bool done_ = false;
};
