#pragma once
#include "engine/physics/Joint.h"

namespace eng {

enum class ConfigurableJointMotion { Locked, Limited, Free };

// Each of the six degrees of freedom locked, limited or free. Re-pointing `connectedBody`
// re-makes the joint from the poses the two bodies have at that moment.
class ConfigurableJoint : public Joint {
public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Locked;
    float linearLimit = 0;   // m, each way, for Limited linear axes
    float angularLimit = 0;  // degrees, each way, for Limited angular axes
};

}  // namespace eng
