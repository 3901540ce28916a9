/*
 * Measures the footprint of the vehicle on show and moves the orbit camera to the distance that
 * frames it. Start sets that distance outright, while LateUpdate closes in on it frame by frame,
 * measuring afresh each time. Without an orbit camera or a shown vehicle, LateUpdate leaves things
 * as they are.
 */
#include "game/menu/ShowroomFraming.h"

#include <algorithm>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/menu/KDX_MenuHandlerMainMenu.h"
#include "game/menu/KDX_OrbitCamera.h"

float ShowroomFraming::DistanceFor(float radius) const {
    // Radius 5.1 gives 13 * 5.1 / 3.4 = 19.5 m, and 6.8 would give 26 but stops at 24.
    // baseDistance must not exceed kMaxDistance, since std::clamp needs ordered bounds.
    return std::clamp(baseDistance * radius / kFitRadius, baseDistance, kMaxDistance);
}

float ShowroomFraming::ShownRadius() {
    const KDX_MenuHandlerMainMenu* menu = KDX_MenuHandlerMainMenu::Instance();
    if (!menu) return 0;
    for (const eng::Ref<eng::GameObject>& ref : menu->showroomCopies()) {
        const eng::GameObject* copy = ref.get();
        if (!copy || !copy->activeInHierarchy()) continue;
        bool any = false;
        eng::Bounds box;
        for (const eng::Renderer* r : copy->GetComponentsInChildren<eng::Renderer>()) {
            const eng::Bounds b = r->bounds();
            if (any)
                box.Encapsulate(b);
            else
                box = b;
            any = true;
        }
        // The footprint's circle about the turntable's centre: what the orbit sweeps round.
        const glm::vec3 at = copy->transform().position();
        const float x = std::max(std::abs(box.max().x - at.x), std::abs(box.min().x - at.x));
        const float z = std::max(std::abs(box.max().z - at.z), std::abs(box.min().z - at.z));
        return any ? std::sqrt(x * x + z * z) : 0;
    }
    return 0;
}

void ShowroomFraming::Start() {
    if (!orbit) orbit = GetComponent<KDX_OrbitCamera>();
    // With nothing shown the radius is 0, which clamps to baseDistance.
    if (KDX_OrbitCamera* o = orbit.get()) o->distance = DistanceFor(ShownRadius());
}

void ShowroomFraming::LateUpdate() {
    KDX_OrbitCamera* o = orbit.get();
    if (!o) return;
    const float radius = ShownRadius();
    if (radius <= 0) return;
    const float want = DistanceFor(radius);
    // The cap at 1 keeps a long frame from overshooting.
    o->distance += (want - o->distance) * std::min(1.0f, kEase * eng::Time::unscaledDeltaTime());
}
