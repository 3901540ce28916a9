#pragma once
// The offroad controller joins an offroad match only. A scene variant may give the match another
// type after the scene builder has run, so the offroad objects are laid out when the scene wakes,
// once that type is final and before any first frame.
#include <functional>

#include "engine/core/Component.h"

class OffroadPlaySetup : public eng::Component {
public:
    std::function<void()> build;  // lays out the offroad objects; run once, in a free-roam match

    void Awake() override;
};
