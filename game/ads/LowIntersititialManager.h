#pragma once
// Kept for scene bindings; no behaviour.
#include "game/shell/GenericSingletonClass.h"

class LowIntersititialManager : public GenericSingletonClass<LowIntersititialManager> {};
