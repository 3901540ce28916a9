#pragma once
// A list of motion clips played one at a time, as legacy-style animations are used for pop-ups
// and text pulses.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Motion.h"

namespace eng {

class Animation : public Component {
public:
    std::map<std::string, Motion, std::less<>> clips;
    std::string clip;  // the default clip
    bool playAutomatically = false;
    bool unscaledTime = false;

private:
    std::string playing_;
    float time_ = 0;
    RestPose rest_;
    bool hasRest_ = false;

public:
    // Plays the default clip (or the named one) from its start; false when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    // Stops and puts the object back at the clip's first pose.
    void Stop();
    bool isPlaying() const { return !playing_.empty(); }
    bool IsPlaying(std::string_view name) const { return playing_ == name; }

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace eng
