/*
 * Picks the terrain's material once, at Start, from the saved graphics level. A level outside 0 to
 * 2 leaves the material as it was.
 */
#include "game/levels/shader.h"

#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void shader::Start() {
    const int quality = eng::Prefs::getInt(keys::kQuality, keys::kQualityDefault);
    eng::MeshRenderer* terrain = change_terrain.get();
    if (!terrain) return;
    if (quality == 0)
        terrain->material = mat;
    else if (quality == 1 || quality == 2)
        terrain->material = mat1;
}
