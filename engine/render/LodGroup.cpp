/*
 * Swaps each part's mesh for a coarser one as the main camera moves away. Add registers a mesh
 * filter with its levels, finest first, and LateUpdate finds the camera and passes its position to
 * Choose. Without a camera the parts keep the level they have.
 */
#include "engine/render/LodGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"

namespace eng {

namespace {
// Frames between looks for a main camera while there is none: finding one walks the scene.
constexpr int kCameraRetryFrames = 30;

// Distance to the box's surface, 0 inside it: past extents (1, 1, 2), an offset of (4, 0, 6)
// leaves (3, 0, 4), so 5.
float DistanceTo(const Bounds& b, glm::vec3 p) {
    const glm::vec3 d = glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0));
    return glm::length(d);
}
}  // namespace

void LodGroup::Add(MeshFilter& filter, std::vector<MeshRef> levels) {
    levels.erase(std::remove(levels.begin(), levels.end(), nullptr), levels.end());
    if (levels.empty()) return;
    filter.mesh = levels.back();
    const int coarsest = int(levels.size()) - 1;
    parts_.push_back({Ref<MeshFilter>(filter), std::move(levels), coarsest});
}

int LodGroup::levelOf(int i) const {
    if (i < 0 || i >= int(parts_.size()) || !parts_[std::size_t(i)].filter) return -1;
    return parts_[std::size_t(i)].level;
}

void LodGroup::Choose(glm::vec3 eye) {
    const float share = std::max(QualitySettings::profile().lodReach, 0.0f);
    for (Part& part : parts_) {
        MeshFilter* filter = part.filter.get();
        if (!filter) continue;
        // Measured on the finest level whichever is shown, so a swap cannot shift the distance
        // that caused it.
        const Bounds box = part.levels.front()->bounds().Transformed(filter->transform().localToWorldMatrix());
        const float distance = DistanceTo(box, eye);
        const int last = int(part.levels.size()) - 1;
        int level = 0;
        // With reach {20, 60} and share 0.5, a distance of 25 passes 10 but not 30, giving level
        // 1. Levels without a reach entry are stepped past, down to the last.
        while (level < last && (level >= int(reach.size()) || distance > reach[std::size_t(level)] * share))
            ++level;
        if (level != part.level || filter->mesh != part.levels[std::size_t(level)]) {
            filter->mesh = part.levels[std::size_t(level)];
            part.level = level;
        }
    }
}

void LodGroup::LateUpdate() {
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = nullptr;
        camera_ = nullptr;
        if (cameraMisses_-- <= 0) {
            cam = Camera::main();
            camera_ = cam;
            cameraMisses_ = cam ? 0 : kCameraRetryFrames;
        }
    }
    if (cam) Choose(cam->transform().position());
}

}  // namespace eng
