#pragma once
#include "engine/physics/Joint.h"

namespace eng {

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;  // degrees
};

// Turns about `axis` through `anchor`; the limits hold only while `useLimits` is on.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;

    // Current angle about the axis (degrees), 0 where the joint was made.
    float angle() const;
};

}  // namespace eng
