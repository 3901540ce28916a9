/*
 * Turns the control points into a table of curve samples with running lengths, then moves the
 * object by looking distances up in it, so speed is measured along the path and not in curve
 * parameter. Update advances the distance, asks PointAt for the position and for a point slightly
 * ahead, and sets the transform. PointAt gets its total from length(), which rebuilds the table
 * when the number of points or the closed flag has changed, so callers need no build step.
 */
#include "engine/vehicle/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
constexpr int kSamplesPerSegment = 16;
}

// Catmull-Rom through the points; the ends of an open path repeat their end points.
glm::vec3 PathFollower::Curve(int segment, float t) const {
    int n = int(points.size());
    // The second modulo is needed because -1 % 4 is -1 in C++: with 4 points on a closed path,
    // index -1 becomes 3.
    auto at = [&](int i) {
        if (closed) return points[std::size_t(((i % n) + n) % n)];
        return points[std::size_t(std::clamp(i, 0, n - 1))];
    };
    glm::vec3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void PathFollower::Build() {
    builtFrom_ = points.size();
    builtClosed_ = closed;
    samples_.clear();
    lengths_.clear();
    if (points.empty()) return;
    // A closed path has one more segment, from the last point back to the first: 4 points give 4
    // segments and 65 samples closed, 3 segments and 49 samples open.
    int segments = closed ? int(points.size()) : int(points.size()) - 1;
    samples_.push_back(points.front());
    lengths_.push_back(0);
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            glm::vec3 p = Curve(s, float(k) / kSamplesPerSegment);
            lengths_.push_back(lengths_.back() + glm::distance(samples_.back(), p));
            samples_.push_back(p);
        }
}

float PathFollower::length() {
    if (builtFrom_ != points.size() || builtClosed_ != closed) Build();
    return lengths_.empty() ? 0 : lengths_.back();
}

glm::vec3 PathFollower::PointAt(float d) {
    float total = length();
    if (samples_.empty()) return transform().position();
    if (samples_.size() == 1 || total <= 0) return samples_.front();
    // The double fmod brings negative distances into range too: on a closed path of 10 m, -3
    // becomes 7.
    d = closed ? std::fmod(std::fmod(d, total) + total, total) : std::clamp(d, 0.0f, total);
    // Finds the first sample beyond d, so d lies between i - 1 and i. With lengths 0, 2, 5 and d =
    // 3, i is 2 and t is 1/3. At d == total the search returns the end, hence the min.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    std::size_t i = std::min<std::size_t>(std::size_t(it - lengths_.begin()), samples_.size() - 1);
    if (i == 0) return samples_.front();
    float span = lengths_[i] - lengths_[i - 1];
    float t = span > 0 ? (d - lengths_[i - 1]) / span : 0;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

// Reads the table as last built, so it is false until length() or PointAt has filled it.
bool PathFollower::finished() const {
    return !closed && !lengths_.empty() && distance >= lengths_.back();
}

void PathFollower::Start() {
    if (!points.empty()) transform().setPosition(PointAt(distance));
}

void PathFollower::Update() {
    if (paused_ || points.size() < 2) return;
    float total = length();
    distance += speed * Time::deltaTime();
    if (!closed) distance = std::min(distance, total);
    glm::vec3 p = PointAt(distance);
    if (faceAlongPath) {
        // Within the last half metre of an open path the look-ahead is the end point. Once that is
        // under 1 mm away there is no usable direction, and the object keeps its rotation.
        glm::vec3 ahead = PointAt(closed || distance + 0.5f <= total ? distance + 0.5f : total) - p;
        if (glm::dot(ahead, ahead) > 1e-6f) {
            float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
            transform().SetPositionAndRotation(p, Transform::FromEuler({0, yaw, 0}));
            return;
        }
    }
    transform().setPosition(p);
}

}  // namespace eng
