/*
 * Runs a state machine whose current state supplies the motion applied to the object. Each Update
 * takes at most one transition, then advances the state's time and poses the object relative to
 * the rest pose captured by Awake. Bools and triggers share one map and floats have another; a
 * parameter never set reads as false or 0. States are linked by name, and a current name that
 * matches no state leaves the pose untouched.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

void Animator::SetBool(std::string_view name, bool value) {
    bools_[std::string(name)] = value;
}
bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::SetFloat(std::string_view name, float value) {
    floats_[std::string(name)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(std::string_view name) {
    SetBool(name, true);
}
void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}

AnimatorState& Animator::AddState(std::string name, Motion motion) {
    // The returned reference lasts only until the next AddState, which may reallocate the vector.
    states.push_back({std::move(name), motion, 1});
    return states.back();
}

AnimatorTransition& Animator::AddTransition(std::string from, std::string to,
                                            std::vector<AnimatorCondition> conditions) {
    transitions.push_back({std::move(from), std::move(to), std::move(conditions)});
    return transitions.back();
}

const AnimatorState* Animator::Find(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorState* s = Find(state);
    if (!s) {
        Log::warning("Animator on '" + gameObject().name() + "': no state named '" + std::string(state) + "'");
        return;
    }
    if (!hasRest_) Awake();
    current_ = s->name;
    // The fraction becomes seconds: 0.5 of a 2 s motion starts at 1 s.
    stateTime_ = normalizedTime * s->motion.duration;
    Apply();
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Find(current_);
    return s ? MotionPhase(s->motion, stateTime_) : 0.0f;
}

void Animator::Awake() {
    if (hasRest_) return;
    rest_ = RestPose::Of(gameObject());
    hasRest_ = true;
    if (current_.empty() && !states.empty()) current_ = states.front().name;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    using M = AnimatorCondition::Mode;
    switch (c.mode) {
        case M::If:
        case M::Trigger:
            return GetBool(c.parameter);
        case M::IfNot:
            return !GetBool(c.parameter);
        case M::Greater:
            return GetFloat(c.parameter) > c.threshold;
        case M::Less:
            return GetFloat(c.parameter) < c.threshold;
    }
    return false;
}

void Animator::Apply() {
    if (const AnimatorState* s = Find(current_)) ApplyMotion(gameObject(), rest_, s->motion, MotionPhase(s->motion, stateTime_));
}

void Animator::Update() {
    if (states.empty()) return;
    if (current_.empty()) current_ = states.front().name;
    for (const auto& t : transitions) {
        // A transition into the current state is skipped, so an empty `from` cannot restart its
        // own target every frame while its conditions hold.
        if (t.to == current_ || (!t.from.empty() && t.from != current_)) continue;
        // With no conditions this stays true, so the transition fires at the first Update that
        // reaches it.
        bool all = true;
        for (const auto& c : t.conditions) all = all && Holds(c);
        if (!all) continue;
        // Triggers are used up only by the transition taken; if another condition fails, they stay
        // set for later frames.
        for (const auto& c : t.conditions)
            if (c.mode == AnimatorCondition::Mode::Trigger) ResetTrigger(c.parameter);
        current_ = t.to;
        stateTime_ = 0;
        break;
    }
    const AnimatorState* s = Find(current_);
    if (!s) return;
    double dt = updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    stateTime_ += float(dt) * speed * s->speed;
    Apply();
}

}  // namespace eng
