#pragma once
// A small state machine of motions driven by named parameters, as scene objects use it: the
// pistons' "on"/"off", the platform's "PlatformEngaged", the camera's "Win". Transitions are
// checked every frame; the first whose conditions all hold moves to its state, from the start.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Motion.h"

namespace eng {

struct AnimatorState {
    std::string name;
    Motion motion;
    float speed = 1;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Trigger };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any other state
    std::string to;
    std::vector<AnimatorCondition> conditions;
};

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimatorTransition> transitions;
    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::string current_;
    float stateTime_ = 0;
    RestPose rest_;
    bool hasRest_ = false;

public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { SetFloat(name, float(value)); }
    int GetInteger(std::string_view name) const { return int(GetFloat(name)); }
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Enters the state from `normalizedTime` (0 = its start). Unknown names are logged.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view state) const { return current_ == state; }
    // Progress through the current state's motion, 0..1 (loops wrap).
    float normalizedTime() const;

    AnimatorState& AddState(std::string name, Motion motion = {});
    AnimatorTransition& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions);

    void Awake() override;
    void Update() override;

private:
    const AnimatorState* Find(std::string_view name) const;
    bool Holds(const AnimatorCondition& c) const;
    void Apply();
};

}  // namespace eng
