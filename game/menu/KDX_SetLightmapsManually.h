#pragma once
// Gives a copy of a model the per-renderer lighting of the model it was copied from. A copy is
// built fresh from its template, so whatever the scene set on the placed model's renderers after
// building it (which renderers cast and take shadows, and the baked-lighting slot and its
// placement, kept for lighting data made outside the game) would otherwise be lost on the copy.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

class KDX_SetLightmapsManually : public eng::Component {
public:
    std::vector<eng::Ref<eng::Renderer>> referenceRenderers;  // of the last alignment
    std::vector<eng::Ref<eng::Renderer>> targetRenderers;
    std::vector<eng::TextureRef> m_lightmapArray;  // scene data; nothing reads it

    // The scene's one, found or else made on an object "SetLightmaps".
    static KDX_SetLightmapsManually* Instance();

    // Renderer by renderer in hierarchy order, as far as the shorter list goes: the target takes
    // the reference's lighting.
    void AlignLightmaps(const eng::GameObject& reference, eng::GameObject& target);

private:
    static eng::Ref<KDX_SetLightmapsManually>& instance();
};
