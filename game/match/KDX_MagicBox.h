#pragma once
// Marks the magic-box pickup (tagged "MagicBox"); the player rules pay its points and end the match.
#include "engine/core/Component.h"

class KDX_MagicBox : public eng::Component {
public:
    float score = 5000;  // kept for the scene data; the award is the player rules' own
};
