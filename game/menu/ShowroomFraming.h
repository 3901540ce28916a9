#pragma once
// Frames the showroom's vehicle whole: the orbit camera backs off for a vehicle whose footprint
// is wider than the one the showroom was laid out for (the long hauler) and comes back in for
// the small ones, easing between them as the player pages through the garage.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_MenuHandlerMainMenu;
class KDX_OrbitCamera;

class ShowroomFraming : public eng::Component {
public:
    static constexpr float kFitRadius = 3.4f;  // m of footprint radius the base distance frames
    static constexpr float kMaxDistance = 24;  // m, however large the vehicle
    static constexpr float kEase = 4;          // per second towards the framing distance

    eng::Ref<KDX_OrbitCamera> orbit;  // on this object when empty
    float baseDistance = 13;          // m, for a vehicle up to kFitRadius

    // The distance that frames a footprint of `radius` m.
    float DistanceFor(float radius) const;
    // The footprint radius of the vehicle shown now (m), 0 while none shows.
    static float ShownRadius();

    void Start() override;
    void LateUpdate() override;
};
