#pragma once
// A loading overlay that a scene binding can remove.
#include "engine/core/Engine.h"

class InAppLoadingMenu : public eng::Component {
public:
    void destroyMe();
};
