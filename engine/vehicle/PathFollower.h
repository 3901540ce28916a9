#pragma once
// Moves its object along a smooth path through points at a set speed, facing along the path.
// An open path stops at its last point; a closed one goes round. It can be paused until resumed.
// A kinematic body on the object is carried along and pushes what it meets.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class PathFollower : public Component {
public:
    std::vector<glm::vec3> points;  // world positions
    bool closed = false;
    float speed = 5;  // m/s of path length
    bool faceAlongPath = true;
    float distance = 0;  // m travelled along the path

    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool paused() const { return paused_; }
    bool finished() const;
    float length();
    // The point at `d` metres along the path.
    glm::vec3 PointAt(float d);

    void Start() override;
    void Update() override;

private:
    std::vector<glm::vec3> samples_;
    std::vector<float> lengths_;  // running length at each sample
    std::size_t builtFrom_ = 0;
    bool builtClosed_ = false;
    bool paused_ = false;

    void Build();
    glm::vec3 Curve(int segment, float t) const;
};

}  // namespace eng
