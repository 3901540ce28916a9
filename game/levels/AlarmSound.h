#pragma once
// The engine-hot alarm's sound: it loops while the alarm shows, and stops with it (the source
// stops when its object hides).
#include "engine/core/Component.h"

class AlarmSound : public eng::Component {
public:
    void OnEnable() override;
};
