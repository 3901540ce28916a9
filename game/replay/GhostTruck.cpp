/*
 * Picks a recorded run for the level when the scene starts, builds a faded copy of its vehicle and
 * moves that copy along the recorded path. Start chooses between the requested guide and the best
 * run, Race sets up the path and the look, and Update places the look by the time since Awake. A
 * non-empty path marks the ghost as racing.
 */
#include "game/replay/GhostTruck.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/services/Prefs.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ShowMeHow.h"
#include "game/shell/KDX_PlayerVehicles.h"

bool GhostTruck::Enabled() {
    return eng::Prefs::getInt(kGhostKey, kGhostDefault) != 0;
}

void GhostTruck::ToggleEnabled() {
    eng::Prefs::setInt(kGhostKey, Enabled() ? 0 : 1);
}

ReplayPose GhostTruck::PoseAt(const std::vector<ReplayPose>& path, float t) {
    if (path.empty()) return {};
    if (t <= path.front().time) return path.front();
    if (t >= path.back().time) return path.back();
    // The early returns leave t strictly between the first and last times, so there is a sample on
    // both sides. For samples at 1.0 and 1.5 s, t = 1.2 gives k = 0.4.
    auto after = std::upper_bound(path.begin(), path.end(), t,
                                  [](float at, const ReplayPose& p) { return at < p.time; });
    const ReplayPose& b = *after;
    const ReplayPose& a = *(after - 1);
    const float span = b.time - a.time;
    const float k = span > 0 ? (t - a.time) / span : 1.0f;
    return {t, glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

void GhostTruck::Awake() {
    start_ = eng::Engine::Current().time().time;  // the scene load: where a recorded path begins
}

void GhostTruck::Start() {
    // A run handed to Race before Start is kept.
    if (racing() || level < 0) return;
    const std::filesystem::path& data = eng::Engine::Current().config().dataDir;
    if (data.empty()) return;
    // The player asked to be shown the way: the autopilot's run this once, switch or not.
    if (eng::Prefs::getInt(ShowMeHow::kShowKey) == level + 1) {
        // Cleared before the guide is read, so the request counts once even if reading fails; the
        // best run is then tried instead.
        eng::Prefs::setInt(ShowMeHow::kShowKey, 0);
        if (std::optional<Replay> guide = ReadReplay(ShowMeHow::GuidePath(data, level), nullptr)) {
            Race(*guide);
            return;
        }
    }
    if (!Enabled()) return;
    if (std::optional<Replay> best = ReplayLibrary(data).Best(level)) Race(*best);
}

void GhostTruck::Race(const Replay& replay) {
    if (replay.path.empty()) return;
    path_ = replay.path;
    // A second call to Race replaces the earlier look.
    if (eng::GameObject* old = look_.get()) eng::Destroy(*old);
    eng::GameObject& look = gameObject().scene().CreateGameObject("ghostLook");
    look.transform().SetParent(&transform(), false);
    look_ = &look;
    const KDX_PlayerVehicles* catalogue = KDX_PlayerVehicles::Instance();
    if (buildLook && catalogue && replay.vehicle < int(catalogue->vehicles.size()))
        buildLook(look, catalogue->vehicles[std::size_t(replay.vehicle)].prefabName);
    // See-through, lit by nothing of its own, and solid to nothing: whatever the look builder
    // put on it, nothing of it may reach the physics world.
    for (eng::Renderer* r : look.GetComponentsInChildren<eng::Renderer>(true)) {
        eng::Material& m = r->OwnMaterial();
        // A part already fainter than kAlpha keeps its own alpha.
        m.color.w = std::min(m.color.w, kAlpha);
        r->castShadows = false;
    }
    for (eng::Light* l : look.GetComponentsInChildren<eng::Light>(true)) l->setEnabled(false);
    for (eng::Collider* c : look.GetComponentsInChildren<eng::Collider>(true)) {
        // Disabled before Destroy, so nothing here depends on when the destruction takes effect.
        c->setEnabled(false);
        eng::Destroy(*c);
    }
    for (eng::Rigidbody* b : look.GetComponentsInChildren<eng::Rigidbody>(true)) {
        b->setEnabled(false);
        eng::Destroy(*b);
    }
    // Puts the look on the path at once, not a frame later.
    Update();
}

void GhostTruck::Update() {
    eng::GameObject* look = look_.get();
    if (!look || path_.empty()) return;
    // Subtracted as doubles and only then narrowed, which keeps precision when the clock is large.
    const ReplayPose p = PoseAt(path_, float(eng::Engine::Current().time().time - start_));
    look->transform().setPosition(p.position);
    look->transform().setRotation(p.rotation);
}
