/*
 * Poses its object from one named clip at a time, as an offset from a rest pose captured once.
 * Play sets the clip and its start pose, and Update advances it.
 */
#include "engine/ui/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    if (!clips.count(name)) return false;
    // Play can come before Awake, and the motion needs the rest pose to offset.
    if (!hasRest_) Awake();
    playing_ = std::string(name);
    time_ = 0;
    ApplyMotion(gameObject(), rest_, clips.find(name)->second, 0);
    return true;
}

void Animation::Stop() {
    if (playing_.empty()) return;
    auto it = clips.find(playing_);
    playing_.clear();
    if (it != clips.end()) ApplyMotion(gameObject(), rest_, it->second, 0);
}

void Animation::Awake() {
    if (hasRest_) return;
    rest_ = RestPose::Of(gameObject());
    hasRest_ = true;
}

void Animation::Start() {
    if (playAutomatically && playing_.empty()) Play();
}

void Animation::Update() {
    if (playing_.empty()) return;
    auto it = clips.find(playing_);
    if (it == clips.end()) {
        playing_.clear();
        return;
    }
    time_ += float(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    const Motion& m = it->second;
    ApplyMotion(gameObject(), rest_, m, MotionPhase(m, time_));
    // Tested after the pose is applied, so a finished clip leaves the object at its end pose.
    if (MotionFinished(m, time_)) playing_.clear();
}

}  // namespace eng
