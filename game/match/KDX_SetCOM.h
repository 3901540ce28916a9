#pragma once
// Puts the vehicle's centre of mass where the template's "COM" marker stands: the template, not
// the code, decides how low a truck carries its weight.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class KDX_SetCOM : public eng::Component {
public:
    eng::Ref<eng::Transform> COM;  // a marker inside the vehicle

    void Start() override;
};
