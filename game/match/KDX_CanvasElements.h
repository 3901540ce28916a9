#pragma once
// Marks a UI element as part of the game's own canvases, for tools and scene checks that look for
// them. It has no behaviour of its own.
#include "engine/core/Component.h"

class KDX_CanvasElements : public eng::Component {};
