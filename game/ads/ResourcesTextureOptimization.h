#pragma once
// Kept for scene bindings; no behaviour.
#include "engine/core/Component.h"

class ResourcesTextureOptimization : public eng::Component {};
