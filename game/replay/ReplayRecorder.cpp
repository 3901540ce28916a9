#include "game/replay/ReplayRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/match/KDX_ArenaHandler.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/SceneInstance.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayStart.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"

ReplayRecorder* ReplayRecorder::Instance() {
    return match::SceneInstance<ReplayRecorder>();
}

void ReplayRecorder::DescribeRun(const KDX_GameplayHandler& m, Replay& r, std::string& levelFile) {
    levelFile.clear();
    switch (m._gameType) {
        case KDX_GameplayHandler::GameType::highwayMode:
            r.mode = ReplayMode::Highway;
            r.index = m._dayType == KDX_GameplayHandler::DayType::night ? 1 : 0;
            break;
        case KDX_GameplayHandler::GameType::arenaMode:
            r.mode = ReplayMode::Arena;
            r.index = m._dayType == KDX_GameplayHandler::DayType::night ? 1 : 0;
            break;
        case KDX_GameplayHandler::GameType::freeRoamMode:
            if (eng::Prefs::getInt(keys::kModeSelection) == 1) {
                r.mode = ReplayMode::Career;
                r.index = eng::Prefs::getInt(keys::kLevelIndex);
                levelFile = "levels/level" + std::to_string(r.index) + ".json";
            } else {
                r.mode = ReplayMode::FreeRoam;
                r.index = eng::Prefs::getInt(keys::kFreeModes);
                levelFile = "freeroam/map" + std::to_string(r.index) + ".json";
            }
            break;
    }
    r.vehicle = eng::Prefs::getInt(keys::kSelectedVehicleIndex);
}

bool ReplayRecorder::PlayerPose(glm::vec3& position, glm::quat& rotation) {
    eng::GameObject* player = eng::GameObject::FindWithTag("Player");
    if (!player) return false;
    position = player->transform().position();
    rotation = player->transform().rotation();
    return true;
}

void ReplayRecorder::Awake() {
    eng::Engine& e = eng::Engine::Current();
    const KDX_GameplayHandler* m = match.get();
    ReplayStart* start = e.GetSystem<ReplayStart>();
    if (!m || !start || !start->taken) return;  // not a run this game can play back
    replay_ = {};
    replay_.gameVersion = eng::Application::version();
    replay_.scene = gameObject().scene().name();
    std::string levelFile;
    DescribeRun(*m, replay_, levelFile);
    if (!levelFile.empty()) replay_.levelHash = HashLevelFile(e.resources().contentDir() / levelFile);
    start->FillHeader(replay_);
    start_ = e.time().time;
    coinsBefore_ = CoinWallet::Balance();
    // Room for the first minute of driving up front, so the frames of a short run are taken
    // without asking for memory (a longer one grows the buffers as it goes).
    frames_.reserve(kReserveFrames);
    publishes_.reserve(kReserveFrames);
    ops_.reserve(kReserveOps);
    liveCoins_ = 0;
    eng::Ref<ReplayRecorder> self(this);
    walletToken_ = CoinWallet::Changed().Subscribe([self](int balance) {
        ReplayRecorder* live = self.get();
        if (live && !live->gameObject().destroying()) live->liveCoins_ = balance - live->coinsBefore_;
    });
    recording_ = true;
}

void ReplayRecorder::OnEnable() {
    eng::InputState& in = eng::Engine::Current().input();
    // A replay being played back is not recorded again, and one recorder listens at a time.
    if (!recording_ || in.source() || in.tap()) return;
    in.SetTap(this);
    tapped_ = true;
}

void ReplayRecorder::OnDisable() {
    if (!tapped_) return;
    eng::InputState& in = eng::Engine::Current().input();
    if (in.tap() == this) in.SetTap(nullptr);
    tapped_ = false;
}

// Each frame's input step is also the end of the frame before: the truck's pose and the level's
// end are read here, as they stood when that frame was over.
void ReplayRecorder::OnInputFrame(const eng::InputFrame& frame) {
    if (!recording_ || finished_) return;
    eng::Engine& e = eng::Engine::Current();
    if (!frames_.empty()) {
        const double elapsed = lastTime_ - start_;
        TrackPlayer(elapsed);
        if (const std::string ending = EndingNow(); !ending.empty()) {
            Stop(ending, elapsed, CoinWallet::Balance() - coinsBefore_);
            File();
            return;
        }
    }
    const std::size_t first = ops_.size();
    DiffInput(last_, frame, ops_);
    const std::size_t count = ops_.size() - first;
    if (count) KeepHeld(frame);
    frames_.push_back({e.time().unscaledDeltaTime, Span{first, count}, publishes_.size(), 0});
    lastTime_ = e.time().time;
}

void ReplayRecorder::OnInputPublished(const eng::InputFrame& held,
                                      const std::vector<eng::ControlCommand>& controls) {
    if (!recording_ || finished_ || frames_.empty()) return;
    const std::size_t first = ops_.size();
    DiffInput(last_, held, ops_, &controls);
    if (ops_.size() == first) return;
    KeepHeld(held);
    publishes_.push_back({first, ops_.size() - first});
    ++frames_.back().publishCount;
}

Replay ReplayRecorder::replay() const {
    Replay r = replay_;
    r.frames.resize(frames_.size());
    auto ops = [this](const Span& s) {
        const auto from = ops_.begin() + std::ptrdiff_t(s.first);
        return std::vector<ReplayOp>(from, from + std::ptrdiff_t(s.count));
    };
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const RecordedFrame& f = frames_[i];
        ReplayFrame& out = r.frames[i];
        out.dt = f.dt;
        out.ops = ops(f.ops);
        out.published.reserve(f.publishCount);
        for (std::size_t p = 0; p < f.publishCount; ++p)
            out.published.push_back(ops(publishes_[f.firstPublish + p]));
    }
    return r;
}

// Only what is held carries over from a frame to the next; an unchanged part is not copied.
void ReplayRecorder::KeepHeld(const eng::InputFrame& f) {
    if (last_.down != f.down) last_.down = f.down;
    if (last_.axes != f.axes) last_.axes = f.axes;
    last_.acceleration = f.acceleration;
    if (!f.pointers.empty() || !last_.pointers.empty()) last_.pointers = f.pointers;
}

void ReplayRecorder::TrackPlayer(double elapsed) {
    // The truck is looked for until found, then held: a find a frame would cost more than the
    // whole record.
    if (!player_) player_ = eng::GameObject::FindWithTag("Player");
    const eng::GameObject* player = player_.get();
    if (!player) return;
    const glm::vec3 p = player->transform().position();
    const glm::quat q = player->transform().rotation();
    const float t = float(elapsed);
    if (replay_.path.empty() || t >= replay_.path.back().time + kPathInterval)
        replay_.path.push_back({t, p, q});
    replay_.hasFinalPose = true;
    replay_.finalPosition = p;
    replay_.finalRotation = q;
}

void ReplayRecorder::TakeFinalPose() {
    // The truck the run tracked, even while its scene is being taken down (finds skip it then).
    const eng::GameObject* player = player_.get();
    if (!player) player = eng::GameObject::FindWithTag("Player");
    if (!player) return;
    replay_.hasFinalPose = true;
    replay_.finalPosition = player->transform().position();
    replay_.finalRotation = player->transform().rotation();
}

void ReplayRecorder::FindEnds() {
    // The panels are there from the scene's build (inactive); a level's own come with its
    // contents a moment later. Looked for again now and then until all are found.
    if (win_ && over_ && fail_) return;
    if (lookFrames_-- > 0) return;
    lookFrames_ = kLookEvery;
    eng::Engine::Current().ForEachObject([this](eng::GameObject& go) {
        if (go.destroying()) return;
        if (!win_ && go.name() == "gamewinCanvas") win_ = &go;
        if (!over_ && go.name() == "gameoverCanvas") over_ = &go;
        if (!fail_ && go.name() == "levelfail") fail_ = &go;
    });
}

std::string ReplayRecorder::EndingNow(bool leaving) {
    auto showing = [](const eng::Ref<eng::GameObject>& r) {
        const eng::GameObject* go = r.get();
        return go && go->activeInHierarchy();
    };
    if (replay_.mode == ReplayMode::Highway) {
        // The highway's run is over once the match stops with a truck on the road, by a crash or
        // a flat battery, as `towline play` tells them.
        if (!playerHandler_) {
            if (eng::GameObject* p = player_.get()) playerHandler_ = p->GetComponent<KDX_PlayerHandler>();
        }
        const KDX_PlayerHandler* player = playerHandler_.get();
        const KDX_GameplayHandler* m = match.get();
        if (player && m && !m->gameStarted) return player->totalEnergy <= 0 ? "battery" : "crashed";
        return {};
    }
    if (replay_.mode == ReplayMode::Arena) {
        // The arena's match is won once every opponent is out, and lost when it stops with the
        // truck still about, as `towline play` tells them. While the scene is live the win is
        // read when its panel comes up; a run left during the win show before it was won too.
        if (!arena_) arena_ = KDX_ArenaHandler::Instance();
        const KDX_ArenaHandler* arena = arena_.get();
        const KDX_GameplayHandler* m = match.get();
        if (!arena || !m || !m->playerVehicle()) return {};
        if (arena->won() || (leaving && arena->gameOver)) return "win";
        return m->gameStarted ? std::string() : "fail";
    }
    FindEnds();
    if (showing(win_)) return "win";
    if (showing(over_) || showing(fail_)) return "fail";
    return {};
}

void ReplayRecorder::Stop(const std::string& ending, double time, int coins) {
    StopWatchingTheWallet();
    finished_ = true;
    replay_.ending = ending;
    replay_.time = time;
    replay_.coins = coins;
    OnDisable();
}

void ReplayRecorder::File() {
    if (!fileRuns || frames_.empty()) return;
    const std::filesystem::path& data = eng::Engine::Current().config().dataDir;
    if (data.empty()) return;
    std::string why;
    filed_ = ReplayLibrary(data).Keep(replay(), &why);
    if (filed_.empty()) eng::Log::warning("replay: the run was not kept: " + why);
}

std::filesystem::path ReplayRecorder::Finish(const std::string& ending, double time, int coins) {
    if (!recording_) return {};
    const bool filedAlready = finished_;
    Stop(ending, time, coins);
    TakeFinalPose();
    if (!filedAlready) File();
    // Filed when the panel showed: the file gets the caller's figures too.
    else if (!filed_.empty())
        WriteReplay(filed_, replay(), nullptr);
    return filed_;
}

std::optional<std::filesystem::path> ReplayRecorder::SaveAs(std::string_view name, std::string* why) {
    if (!recording_ || frames_.empty()) {
        if (why) *why = "there is no run to save";
        return std::nullopt;
    }
    const std::filesystem::path& data = eng::Engine::Current().config().dataDir;
    if (data.empty()) {
        if (why) *why = "this game keeps no files";
        return std::nullopt;
    }
    Replay copy = replay();
    if (!finished_) {
        copy.ending = "quit";
        copy.time = eng::Engine::Current().time().time - start_;
        copy.coins = CoinWallet::Balance() - coinsBefore_;
    }
    return ReplayLibrary(data).Save(copy, name, why);
}

void ReplayRecorder::StopWatchingTheWallet() {
    if (walletToken_) CoinWallet::Changed().Unsubscribe(walletToken_);
    walletToken_ = 0;
}

void ReplayRecorder::OnDestroy() {
    if (!recording_ || finished_) {
        StopWatchingTheWallet();
        return;
    }
    // Left before the end (Main menu, Restart, the game closed): kept among the recent runs.
    eng::Engine* e = eng::Engine::TryCurrent();
    if (!e) return;
    // The pose the last input step saw is a frame old by now: a replay plays that frame too and
    // ends with the truck where it stands at this moment.
    TakeFinalPose();
    // The level may have ended in the frame just run (the game closed as the win panel came
    // up): the next input step would have seen it, and a replay sees it after that frame.
    std::string ending = frames_.empty() ? std::string() : EndingNow(true);
    if (ending.empty()) ending = "quit";
    Stop(ending, e->time().time - start_, liveCoins_);
    File();
}
