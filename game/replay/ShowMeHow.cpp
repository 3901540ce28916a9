/*
 * Counts the fails of a career level and, from the second on, looks for a winning run to offer as
 * a guide. Update watches the panels by name, keeps the count in the prefs so it outlasts a scene
 * reload, and polls for the guide file, asking the guide maker for one at most once per component.
 * ShowTheWay then leaves the level in the prefs and reloads the scene.
 */
#include "game/replay/ShowMeHow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayLibrary.h"
#include "game/shell/PrefKeys.h"

namespace {

bool Showing(const char* name) {
    eng::GameObject* go = eng::Engine::Current().FindByName(name);
    return go && go->activeInHierarchy();
}

// One counter per level: level 3 is kept under "LevelFails3".
std::string FailsKey(int level) {
    return std::string(ShowMeHow::kFailsKey) + std::to_string(level);
}

}  // namespace

ShowMeHow::GuideMaker& ShowMeHow::guideMaker() {
    static GuideMaker maker;
    return maker;
}

std::filesystem::path ShowMeHow::GuidePath(const std::filesystem::path& dataDir, int level) {
    return ReplayLibrary(dataDir).root() / "guide" /
           ("career-" + std::to_string(level) + ReplayLibrary::kExtension);
}

bool ShowMeHow::GuideReady(const std::filesystem::path& dataDir, int level, int vehicle) {
    std::error_code ec;
    const std::filesystem::path file = GuidePath(dataDir, level);
    if (!std::filesystem::exists(file, ec)) return false;
    std::optional<Replay> r = ReadReplay(file, nullptr);
    // A run counts as a guide only if it won this level with the same vehicle on the running game
    // version and has a path to follow. Any other file is treated as not there yet.
    return r && r->mode == ReplayMode::Career && r->index == level && r->vehicle == vehicle &&
           r->ending == "win" && r->gameVersion == eng::Application::version() && !r->path.empty();
}

void ShowMeHow::Start() {
    if (eng::GameObject* o = offer.get()) o->SetActive(false);
}

void ShowMeHow::Update() {
    if (level < 0) return;
    eng::Engine& e = eng::Engine::Current();
    if (Showing("gamewinCanvas")) {
        // Written only when nonzero, as this runs on every frame the win panel shows.
        if (eng::Prefs::getInt(FailsKey(level)) != 0) eng::Prefs::setInt(FailsKey(level), 0);
        return;
    }
    const bool failing = Showing("gameoverCanvas") || Showing("levelfail");
    if (!failing) return;
    // The fail panel stays up for many frames; the flag counts it once. A stored 1 becomes 2 here,
    // which reaches kFailsBeforeOffer.
    if (!failed_) {
        failed_ = true;
        eng::Prefs::setInt(FailsKey(level), eng::Prefs::getInt(FailsKey(level)) + 1);
    }
    if (eng::Prefs::getInt(FailsKey(level)) < kFailsBeforeOffer) return;
    const std::filesystem::path& data = e.config().dataDir;
    if (data.empty()) return;
    const int vehicle = eng::Prefs::getInt(keys::kSelectedVehicleIndex);
    // The panel stops the game clock: the look for the guide goes by the real one.
    const double now = e.time().realtimeSinceStartup;
    if (!ready_ && now >= nextPoll_) {
        nextPoll_ = now + kPollSeconds;
        ready_ = GuideReady(data, level, vehicle);
        if (!ready_ && !asked_ && guideMaker()) {
            asked_ = true;
            eng::Log::info("show me how: the autopilot drives level " + std::to_string(level));
            guideMaker()(level, vehicle, GuidePath(data, level));
        }
    }
    if (eng::GameObject* o = offer.get(); o && ready_ && !o->activeSelf()) o->SetActive(true);
}

void ShowMeHow::ShowTheWay() {
    if (level < 0 || !ready_) return;
    // Stored as level + 1 so that level 0 differs from the 0 that means none.
    eng::Prefs::setInt(kShowKey, level + 1);
    eng::Engine& e = eng::Engine::Current();
    e.LoadScene(e.activeScene().buildIndex());
}
