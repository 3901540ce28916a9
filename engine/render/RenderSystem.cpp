/*
 * Puts the current engine's render environment back to defaults on scene unload.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/RenderSettings.h"

namespace eng {

void RenderSystem::OnSceneUnloading(Scene&) {
    RenderSettings::Reset();
}

}  // namespace eng
