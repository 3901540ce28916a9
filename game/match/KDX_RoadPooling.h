#pragma once
// The endless road of a highway scene: copies of each road kind laid end to end along +z, and
// every segment left far enough behind the player jumps to the far end of the road. A kind's
// length is measured once, from the renderers of a temporary copy that lie on the asphalt layer.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// One road kind: the template object placed in the scene (hidden once the road is built).
struct RoadObjects {
    eng::Ref<eng::GameObject> roadObject;
};

class KDX_RoadPooling : public eng::Component {
public:
    static constexpr float kRecycleLengths = 2;  // kind lengths behind the reference that a segment moves

    eng::Ref<eng::Transform> reference;  // what the road follows: the main camera, then the player
    bool animateNow = true;
    int roadAmountInPool = 10;                     // copies of each kind
    std::vector<float> roadLength;                 // m along z, per kind
    std::uint32_t asphaltLayer = 0;                // mask of the single layer whose renderers count
    std::vector<RoadObjects> roadObjects;          // the kinds
    std::vector<eng::Ref<eng::GameObject>> roads;  // the segments, kinds in repeating order
    float roadWidth = 13.5f;                       // m, a drawing aid for the scene's author
    int index = 0;                                 // running index into the kinds

    static KDX_RoadPooling* Instance();

    void Awake() override;
    void Update() override;

    float GetRoadLength(int roadIndex);
    void CreateRoads();
    void AnimateRoads();
};
