#pragma once
// Level of detail for large static meshes cut into parts (the ground's tiles): each part has a few
// meshes, finest first, and draws the finest one whose reach holds the main camera. The reaches
// are metres from the camera to the part's box, scaled by the quality level's `lodReach`, so a
// cheaper level takes the coarser meshes nearer. The choice is made once a frame, after the
// camera has moved; the renderer draws whatever mesh the part's filter holds.
//
// The meshes of one part must meet their neighbours' meshes of any level without a visible gap
// (the ground hangs a skirt under every tile edge for that).
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

class Camera;

class LodGroup : public Component {
public:
    // Level k is drawn while the camera is within reach[k] m of a part (times the quality's
    // share); the last level beyond them all. One fewer reach than a part has meshes.
    std::vector<float> reach;

    // A part: its filter and its meshes, finest first. The filter starts on the coarsest until
    // the first choice is made.
    void Add(MeshFilter& filter, std::vector<MeshRef> levels);
    int partCount() const { return int(parts_.size()); }
    // The level part `i` draws now (-1 for a part whose object is gone), and its meshes.
    int levelOf(int i) const;
    const std::vector<MeshRef>& meshesOf(int i) const { return parts_.at(std::size_t(i)).levels; }
    MeshFilter* filterOf(int i) const { return parts_.at(std::size_t(i)).filter.get(); }
    // Chooses every part's level for a camera at `eye` (what LateUpdate does for the main camera).
    void Choose(glm::vec3 eye);

private:
    struct Part {
        Ref<MeshFilter> filter;
        std::vector<MeshRef> levels;
        int level = -1;
    };
    std::vector<Part> parts_;
    Ref<Camera> camera_;
    int cameraMisses_ = 0;

public:
    void LateUpdate() override;
};

}  // namespace eng
