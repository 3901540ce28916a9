#pragma once
// Writes a coin total into a label, only when the number shown changes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class KDX_DisplayTotal : public eng::Component {
public:
    eng::Ref<eng::Text> label;  // the own text when not set

    void Display(int totalCoins);
};
