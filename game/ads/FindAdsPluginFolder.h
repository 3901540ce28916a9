#pragma once
// Kept for scene bindings; no behaviour.
#include "engine/core/Component.h"

class FindAdsPluginFolder : public eng::Component {};
