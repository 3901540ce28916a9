/*
 * Builds a highway from repeated copies of the road kinds and keeps it under a moving reference by
 * shifting segments instead of creating new ones. Awake measures each kind before CreateRoads
 * runs, because the segments are spaced by those lengths. After that, Update checks the whole list
 * each frame while animateNow is set.
 */
#include "game/match/KDX_RoadPooling.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/match/SceneInstance.h"
#include "game/menu/KDX_SetLightmapsManually.h"

namespace {

// The one layer a mask names, or -1 when it names none or several.
int SingleLayer(std::uint32_t mask) {
    // A mask of 256 equals bit 8 and gives 8, while 3 has two bits set and falls through to -1.
    for (int layer = 0; layer < 32; ++layer)
        if (mask == (1u << layer)) return layer;
    return -1;
}

}  // namespace

KDX_RoadPooling* KDX_RoadPooling::Instance() {
    return match::SceneInstance<KDX_RoadPooling>();
}

void KDX_RoadPooling::Awake() {
    // Without a tagged camera the reference keeps its earlier value, and AnimateRoads does nothing
    // while that is null.
    if (eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera")) reference = &cam->transform();
    roadLength.assign(roadObjects.size(), 0.0f);
    for (std::size_t k = 0; k < roadObjects.size(); ++k) roadLength[k] = GetRoadLength(int(k));
    CreateRoads();
}

float KDX_RoadPooling::GetRoadLength(int roadIndex) {
    if (roadIndex < 0 || roadIndex >= int(roadObjects.size())) return 0;
    const eng::GameObject* kind = roadObjects[std::size_t(roadIndex)].roadObject.get();
    if (!kind || !kind->prefab()) {
        eng::Log::error("KDX_RoadPooling: road kind " + std::to_string(roadIndex) + " has no template");
        return 0;
    }
    // The identity rotation keeps the kind's own z axis on the axis that the size is read from.
    eng::GameObject& copy = eng::Instantiate(*kind, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    const int asphalt = SingleLayer(asphaltLayer);
    std::optional<eng::Bounds> extent;
    // The copy's own renderer counts whatever its layer; the layer test applies only to its
    // children.
    if (const eng::Renderer* own = copy.GetComponent<eng::Renderer>()) extent = own->bounds();
    for (const eng::Renderer* r : copy.GetComponentsInChildren<eng::Renderer>(true)) {
        if (&r->gameObject() == &copy || r->gameObject().layer() != asphalt) continue;
        if (extent)
            extent->Encapsulate(r->bounds());
        else
            extent = r->bounds();
    }
    // The measuring copy never shows or collides; it goes at the end of the frame.
    copy.SetActive(false);
    eng::Destroy(copy);
    return extent ? extent->size().z : 0.0f;
}

void KDX_RoadPooling::CreateRoads() {
    eng::GameObject& all = gameObject().scene().CreateGameObject("All Roads");
    const std::size_t kinds = roadObjects.size();
    // Kinds alternate inside each round, and the later lookups by i % kinds depend on that order.
    for (int r = 0; r < roadAmountInPool; ++r)
        for (std::size_t k = 0; k < kinds; ++k) {
            const eng::GameObject* kind = roadObjects[k].roadObject.get();
            if (!kind || !kind->prefab()) continue;
            eng::GameObject& copy = eng::Instantiate(*kind);
            KDX_SetLightmapsManually::Instance()->AlignLightmaps(*kind, copy);
            copy.transform().SetParent(&all.transform(), true);
            roads.emplace_back(&copy);
        }
    // Laid end to end: each segment starts where the one before it ends.
    for (std::size_t i = 1; i < roads.size(); ++i) {
        // With lengths 100 and 60 and the first segment at z 0, the next ones start at 100, 160
        // and 260.
        eng::GameObject* prev = roads[i - 1].get();
        eng::GameObject* seg = roads[i].get();
        if (!prev || !seg) continue;
        const float prevLength = kinds ? roadLength[(i - 1) % kinds] : 0.0f;
        seg->transform().setPosition(
            {0, seg->transform().position().y, prev->transform().position().z + prevLength});
    }
    for (const RoadObjects& kind : roadObjects)
        if (eng::GameObject* t = kind.roadObject.get(); t && t->activeSelf()) t->SetActive(false);
    index = 0;
}

void KDX_RoadPooling::Update() {
    if (animateNow) AnimateRoads();
}

void KDX_RoadPooling::AnimateRoads() {
    const eng::Transform* ref = reference.get();
    const std::size_t kinds = roadObjects.size();
    // Leaving here with no kinds also prevents a modulo by zero below.
    if (!ref || kinds == 0) return;
    // A segment jumps by the whole road's length, so that it lands just past the last one even
    // where the kinds differ in length.
    float whole = 0;
    for (std::size_t i = 0; i < roads.size(); ++i) whole += roadLength[i % kinds];
    for (const auto& seg : roads) {
        const float length = roadLength[std::size_t(index)];
        if (eng::GameObject* go = seg.get()) {
            glm::vec3 p = go->transform().position();
            // A segment of length 100 at z 0 moves once the reference passes z 200; if the whole
            // road is 1600 long, it lands at 1600.
            if (ref->position().z > p.z + kRecycleLengths * length)
                go->transform().setPosition({0, p.y, p.z + whole});
        }
        // Advances even for a destroyed segment, so the following ones still get their own
        // lengths.
        index = (index + 1) % int(kinds);
    }
}
