#pragma once
// Hides the hook start object on the levels that have no tow (7, 8, 9 and the last).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class levellast : public eng::Component {
public:
    eng::Ref<eng::GameObject> hookstart;

    static bool HidesHook(int level) { return level == 7 || level == 8 || level == 9 || level == 14; }
    void Start() override;
};
