#pragma once
// Stretches its element over the whole screen whatever its parent is: the dimming behind a menu
// that keeps its controls inside the safe area still darkens the notch and the rounded corners,
// where a lighter strip would otherwise show.
#include "engine/core/Component.h"

class FullScreenBackdrop : public eng::Component {
public:
    void OnEnable() override;
    void LateUpdate() override;

private:
    // The anchors that make the element cover the screen, from its parent's place on it now.
    void Cover();
};
