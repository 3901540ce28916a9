/*
 * Runs a game from frame to frame: scenes own objects, objects own components, and the engine
 * calls the component hooks in a fixed order. A component goes from OnComponentAttached through
 * Activate to the pendingStart_ queue, and RunStarts then puts it in the hook lists that RunList
 * walks. Game code may create, disable or destroy things from inside a hook, so removals are
 * flagged or leave holes first, and memory is freed later, in RunDestroys or UnloadScene.
 * Routines, invokes and delayed destroys hold a raw pointer plus a shared life block, which must
 * be checked before the pointer is used.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <random>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/UiEventSystem.h"

namespace eng {

Engine* Engine::current_ = nullptr;

namespace {
// Counts up for the whole process and is incremented before use, so the first engine gets 1.
// PerEngine uses 0 for "no engine", which no engine's serial may equal.
std::uint64_t g_engineSerial = 0;

// Gives a run without a data directory a real folder to work in. The two random numbers in the
// name keep engines that run side by side out of each other's files.
std::filesystem::path MakeMemoryDataDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("towline-mem-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

// The initializers for random_ and resources_ read config_, not the parameter, which has been
// moved from by then. This relies on config_ being declared before both in the class.
Engine::Engine(EngineConfig config)
    : previous_(current_),
      serial_(++g_engineSerial),
      config_(std::move(config)),
      random_(config_.seed),
      resources_(config_.contentDir) {
    current_ = this;
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    bool memoryOnly = config_.dataDir.empty();
    std::filesystem::path dir = memoryOnly ? MakeMemoryDataDir() : config_.dataDir;
    // Kept in the config because the destructor removes config_.dataDir when memoryDataDir_ is
    // set.
    if (memoryOnly) config_.dataDir = dir;
    settings_ = std::make_unique<SettingsStore>(dir / "settings.db");
    memoryDataDir_ = memoryOnly;
    ui_ = std::make_unique<UiEventSystem>();
    activeScene_ = std::make_unique<Scene>("", -1);
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

// Teardown order matters: OnDisable and OnDestroy hooks run first, while settings, systems and
// routines still exist. Then routine frames and invokes go, then the scenes, then the systems.
// Engines nest through previous_, so they must be destroyed in the reverse order of their
// creation.
Engine::~Engine() {
    // The hooks run by UnloadScene may use the static shortcuts, which must reach this engine even
    // if another one was made current since.
    current_ = this;
    if (activeScene_) UnloadScene(*activeScene_);
    if (persistentScene_) UnloadScene(*persistentScene_);
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    invokes_.clear();
    activeScene_.reset();
    persistentScene_.reset();
    systems_.clear();
    // Saved after the last hooks, so values they wrote are included, and released before the
    // directory holding settings.db is removed.
    if (settings_) settings_->save();
    settings_.reset();
    if (memoryDataDir_) {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(config_.dataDir, ec);
    }
    current_ = previous_;
}

// Throws when no engine exists; TryCurrent returns null instead, for callers that can do without
// one.
Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

// ---------------------------------------------------------------- boundaries

void Engine::ReportException(const Component& c, const char* hook, const char* what) {
    // A component may not be attached to an object yet; its object is then shown as '?'.
    std::string objectName = c.gameObject_ ? c.gameObject().name() : std::string("?");
    Log::error("Exception in " + std::string(c.typeName()) + "." + hook + " on '" + objectName +
               "': " + what);
}

// ---------------------------------------------------------------- scenes

void Engine::AddSceneToBuild(std::string name, SceneBuilder build) {
    buildList_.push_back({std::move(name), std::move(build)});
}

// A linear search; if a name was added twice, the first entry wins.
int Engine::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return int(i);
    return -1;
}

void Engine::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build list");
        return;
    }
    // Only a note for the end of the frame, so hooks still running keep their scene. A second
    // request in the same frame replaces the first.
    pendingLoad_ = index;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        Log::error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes)");
        return;
    }
    pendingLoad_ = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
    LoadScene(buildIndex);
    if (pendingLoad_) {
        int index = *pendingLoad_;
        // Cleared before loading, so that a LoadScene call made by an Awake or OnEnable hook of
        // the new scene stays pending instead of being wiped.
        pendingLoad_.reset();
        PerformSceneLoad(index);
    }
}

// Swaps the active scene while the persistent one stays. Systems hear of the unload while the old
// objects still exist, and of the load once the new ones have had Awake and OnEnable. Start comes
// later, with the next RunStarts.
void Engine::PerformSceneLoad(int buildIndex) {
    settings_->save();
    for (auto& s : systems_) s->OnSceneUnloading(*activeScene_);
    UnloadScene(*activeScene_);
    const SceneEntry& entry = buildList_[buildIndex];
    activeScene_ = std::make_unique<Scene>(entry.name, buildIndex);
    // While the depth is above zero, attached components are queued, so no Awake runs until the
    // builder has finished and the hooks can find every object of the scene.
    BeginConstruction();
    try {
        if (entry.build) entry.build(*activeScene_);
    } catch (const std::exception& ex) {
        // A builder that throws leaves a partly built scene, which is still made active. Control
        // must reach EndConstruction in any case, or the depth would stay raised and later
        // components would never wake.
        Log::error("Building scene '" + entry.name + "' failed: " + ex.what());
    }
    EndConstruction();
    ++scenesLoaded_;
    Log::info("scene loaded: " + entry.name + " (" + std::to_string(buildIndex) + ")");
    sceneLoaded_.Raise(*activeScene_);
    for (auto& s : systems_) s->OnSceneLoaded(*activeScene_);
}

void Engine::UnloadScene(Scene& scene) {
    // Everything in the scene goes: OnDisable for all, then OnDestroy for all.
    std::vector<GameObject*> objects;
    // A snapshot, since hooks may add objects to the scene and so move its list.
    for (auto& go : scene.objects_) objects.push_back(go.get());
    for (GameObject* go : objects) {
        // Flagged on everything before the first hook runs: Activate refuses a component being
        // destroyed, so no hook can switch a neighbour back on.
        go->destroying_ = true;
        for (auto& c : go->components_) c->destroying_ = true;
    }
    for (GameObject* go : objects)
        for (auto& c : go->components_) Deactivate(*c);
    for (GameObject* go : objects)
        for (auto& c : go->components_)
            if (c->awoken_ && !c->isTransform_) GuardCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
    // Objects created by OnDestroy hooks in this scene go too, without hooks.
    for (auto& go : scene.objects_) {
        for (auto& c : go->components_) {
            // Leaves the hook lists before the memory goes. MarkDead then lets the holders of a
            // life block, such as routines and invokes, see that their owner is gone.
            Unregister(*c);
            c->MarkDead();
        }
        go->MarkDead();
    }
    scene.objects_.clear();
    // Does nothing if a list is being walked; the holes then wait for a later call.
    CompactLists();
}

// Ownership passes from one scene's list to the other's; the object and its components keep their
// addresses and no hook runs.
void Engine::MoveToScene(GameObject& go, Scene& to) {
    Scene& from = go.scene();
    if (&from == &to) return;
    to.Adopt(from.Take(go));
    go.scene_ = &to;
    ++objectsMoved_;
}

// ---------------------------------------------------------------- prefabs

void Engine::RegisterPrefab(PrefabRef prefab) {
    // A null prefab is ignored, and one with a known name replaces the earlier one.
    if (prefab) prefabs_[prefab->name] = prefab;
}

PrefabRef Engine::FindPrefab(std::string_view name) const {
    // The map's std::less<> comparator allows a lookup by string_view without building a string.
    auto it = prefabs_.find(name);
    return it == prefabs_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- components

void Engine::OnComponentAttached(Component& c) {
    if (constructionDepth_ > 0) {
        constructionQueue_.emplace_back(&c);
        return;
    }
    if (c.gameObject().activeInHierarchy()) Activate(c);
}

// Must pair with BeginConstruction. Builds may nest, and just the outermost end wakes the queue:
// with depth 2, the first call returns at 1 and the second activates.
void Engine::EndConstruction() {
    if (--constructionDepth_ > 0) return;
    // Moved out first, because an Awake hook may start a build of its own, which fills and drains
    // constructionQueue_ while this loop runs.
    auto queue = std::move(constructionQueue_);
    constructionQueue_.clear();
    ++wakingBuilt_;
    for (auto& ref : queue) {
        // Null if the component was freed after it was queued.
        Component* c = ref.get();
        if (c && c->gameObject().activeInHierarchy()) Activate(*c);
    }
    --wakingBuilt_;
}

// Takes a component as far as its state allows and may be called repeatedly, since each stage has
// its own flag. Awake runs even for a disabled component, as long as its object is active;
// OnEnable also needs enabled_. Transforms get no hooks.
void Engine::Activate(Component& c) {
    if (c.destroying_ || c.isTransform_) return;
    if (!c.awoken_) {
        // Set before the call, so that Awake toggling its own component cannot run Awake again.
        c.awoken_ = true;
        GuardCall(c, "Awake", [&] { c.Awake(); });
    }
    // Checked after Awake, which may have disabled, hidden or destroyed the component, or already
    // led to its OnEnable.
    if (c.destroying_ || !c.enabled_ || c.enabledCalled_ || !c.gameObject().activeInHierarchy()) return;
    c.enabledCalled_ = true;
    GuardCall(c, "OnEnable", [&] { c.OnEnable(); });
    // OnEnable may have switched the component off again; it must then not reach the hook lists.
    if (!c.enabledCalled_ || c.destroying_) return;
    // One that has started before goes straight back to the lists. Otherwise it waits for
    // RunStarts, and pendingStart_ keeps it from being queued twice when it is toggled on, off and
    // on before then.
    if (c.started_) {
        Register(c);
    } else if (!c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStart_.emplace_back(&c);
    }
}

// enabledCalled_ pairs the hooks: OnDisable runs just for a component that had OnEnable, and once.
// The flag is cleared before the hook so that a nested call returns at once.
void Engine::Deactivate(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Unregister(c);
    GuardCall(c, "OnDisable", [&] { c.OnDisable(); });
}

// Unlike OnActiveChanged, switching a component off here leaves its routines running.
void Engine::OnEnabledChanged(Component& c) {
    // One not yet woken is in a construction queue, or waits for its object to come active.
    if (!c.awoken_ || !c.gameObject().activeInHierarchy()) return;
    // An older component switched while a copy is being built: on with the copy once it is
    // built (the queue checks it is still on then), off at once, as objects shown or hidden.
    if (constructionDepth_ > 0 && c.enabled_) {
        constructionQueue_.emplace_back(&c);
        return;
    }
    if (c.enabled_)
        Activate(c);
    else
        Deactivate(c);
}

void Engine::OnActiveChanged(GameObject& go, bool nowActive) {
    // Objects below that are inactive themselves do not change.
    std::vector<Ref<Component>> affected;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) affected.emplace_back(c.get());
        for (Transform* child : g->transform().children())
            if (child->gameObject().activeSelf()) stack.push_back(&child->gameObject());
    }
    // While a copy is being built, what comes active waits with the construction queue, which
    // activates what is still active at its end; what goes inactive is switched off at once, as
    // it would be at any other time (else an enabled component would stay on, unseen).
    if (constructionDepth_ > 0 && nowActive) {
        for (auto& ref : affected) constructionQueue_.push_back(std::move(ref));
        return;
    }
    for (auto& ref : affected) {
        Component* c = ref.get();
        if (!c) continue;
        if (nowActive) {
            Activate(*c);
        } else {
            Deactivate(*c);
            StopRoutines(*c);
        }
    }
}

void Engine::Register(Component& c) {
    for (int i = 0; i < kListHookCount; ++i) {
        // hooks_ has one bit for each list the component wants, and slots_ holds its position
        // there, or -1. A slot already taken means it is registered, so repeated calls add
        // nothing.
        if (!(c.hooks_ & (1u << i)) || c.slots_[i] >= 0) continue;
        c.slots_[i] = int(lists_[i].size());
        lists_[i].push_back(&c);
    }
}

void Engine::Unregister(Component& c) {
    for (int i = 0; i < kListHookCount; ++i) {
        if (c.slots_[i] < 0) continue;
        // A hole is left rather than erasing, because the list may be in the middle of a walk and
        // other components' slots must stay right. This also makes removal constant time.
        lists_[i][c.slots_[i]] = nullptr;
        c.slots_[i] = -1;
        ++listHoles_[i];
    }
}

// Closes the holes in place and keeps the call order: [A, null, B] becomes [A, B], B's slot goes
// from 2 to 1 and the list shrinks to two. Put off during a walk, where moving entries would skip
// or repeat components.
void Engine::CompactLists() {
    if (iterating_ > 0) return;
    for (int i = 0; i < kListHookCount; ++i) {
        if (listHoles_[i] == 0) continue;
        HookList& list = lists_[i];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->slots_[i] = int(w);
            list[w++] = list[r];
        }
        list.resize(w);
        listHoles_[i] = 0;
    }
}

void Engine::RunStarts() {
    // Loops until nothing is left, so a component created by a Start hook gets its own Start in
    // the same call.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->pendingStart_ = false;
            // One that was disabled before its turn is dropped here with pendingStart_ cleared, so
            // the next Activate can queue it again.
            if (c->started_ || c->destroying_ || !c->enabledCalled_) continue;
            c->started_ = true;
            Register(*c);
            GuardCall(*c, "Start", [&] { c->Start(); });
        }
    }
}

// How many components ahead a hook list's walk fetches.
constexpr std::size_t kPrefetchAhead = 8;

template <class F>
static inline void RunHookList(std::vector<Component*>& list, int& iterating, F&& call) {
    ++iterating;
    // The length is fixed at the start: components registered during the walk get their first call
    // in the next one. Indexing, unlike iterators, survives the list growing.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Components lie apart on the heap: ask for the ones a few calls ahead while this one runs.
        if (i + kPrefetchAhead < n) __builtin_prefetch(list[i + kPrefetchAhead]);
        Component* c = list[i];
        if (c) call(*c);
    }
    --iterating;
}

// hookIndex must match the bit order of hooks_: 0 FixedUpdate, 1 Update, 2 LateUpdate. GuardCall
// keeps a throwing hook from ending the walk with iterating_ still raised, which would block
// CompactLists.
void Engine::RunList(int hookIndex, const char* hookName, void (Component::*fn)()) {
    RunHookList(lists_[hookIndex], iterating_,
                [&](Component& c) { GuardCall(c, hookName, [&] { (c.*fn)(); }); });
    CompactLists();
}

// ---------------------------------------------------------------- destroy

void Engine::MarkDestroy(GameObject& go, float delay) {
    if (go.destroying_) return;
    if (delay > 0) {
        // With a delay the object stays fully alive and unflagged until game time reaches the due
        // time: at time 10 with delay 2, that is 12. It may be queued more than once; later
        // entries find it dead and are dropped.
        destroys_.push_back({&go, go.lifeBlock(), true, time_.time + delay});
        return;
    }
    // The whole subtree leaves the hook lists now, so it gets no more Update calls this frame. Its
    // OnDisable and OnDestroy wait for RunDestroys; the due value of -1 means the next run.
    MarkDestroyImmediateFlags(go);
    destroys_.push_back({&go, go.lifeBlock(), true, -1});
}

void Engine::MarkDestroy(Component& c, float delay) {
    if (c.isTransform_) {
        Log::error("Can't remove the Transform of '" + c.gameObject().name() +
                   "'; destroy the object instead");
        return;
    }
    if (c.destroying_) return;
    if (delay > 0) {
        destroys_.push_back({&c, c.lifeBlock(), false, time_.time + delay});
        return;
    }
    c.destroying_ = true;
    ++c.gameObject().componentsVersion_;
    Unregister(c);
    destroys_.push_back({&c, c.lifeBlock(), false, -1});
}

// Works in rounds, because an OnDestroy hook may destroy more. Each round takes what is due, or
// everything if all is set, and puts the rest back. After 16 rounds the remainder waits for the
// next call, so hooks that keep destroying new objects cannot hang the frame.
void Engine::RunDestroys(bool all) {
    for (int round = 0; round < 16 && !destroys_.empty(); ++round) {
        std::vector<PendingDestroy> now;
        std::vector<PendingDestroy> later;
        for (auto& d : destroys_) {
            if (!d.life->alive) continue;
            if (all || d.due < 0 || time_.time >= d.due)
                now.push_back(d);
            else
                later.push_back(d);
        }
        destroys_ = std::move(later);
        if (now.empty()) break;
        for (auto& d : now) {
            // Checked again, since an earlier entry of this batch may have taken this one along,
            // as a parent does its child.
            if (!d.life->alive) continue;
            if (d.isObject) {
                auto* go = static_cast<GameObject*>(d.target);
                // A delayed entry was not flagged when it was queued.
                if (!go->destroying_) MarkDestroyImmediateFlags(*go);
                DestroyNow(*go);
            } else {
                auto* c = static_cast<Component*>(d.target);
                c->destroying_ = true;
                ++c->gameObject().componentsVersion_;
                Unregister(*c);
                DestroyComponentNow(*c);
            }
        }
    }
    CompactLists();
}

void Engine::MarkDestroyImmediateFlags(GameObject& go) {
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroying_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            Unregister(*c);
        }
        for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
}

// Three passes over the subtree: OnDisable for all, OnDestroy for all, then removal. A hook can
// therefore still reach other objects of the subtree.
void Engine::DestroyNow(GameObject& root) {
    std::vector<Ref<GameObject>> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.emplace_back(g);
        for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
    for (auto& ref : subtree)
        if (GameObject* g = ref.get())
            for (auto& c : g->components_) Deactivate(*c);
    for (auto& ref : subtree)
        if (GameObject* g = ref.get())
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                // Fetched by index because an OnDestroy hook may add components and move the
                // vector.
                Component* c = g->components_[i].get();
                if (c->awoken_ && !c->isTransform_) GuardCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    if (!root.lifeBlock()->alive) return;
    if (Transform* p = root.transform().parent()) std::erase(p->children_, &root.transform());
    root.transform().parent_ = nullptr;
    // Everything is marked dead before anything is freed, and the set lets one sweep of each scene
    // remove the whole subtree instead of one search per object.
    std::unordered_set<GameObject*> doomed;
    for (auto& ref : subtree)
        if (GameObject* g = ref.get()) {
            for (auto& c : g->components_) {
                Unregister(*c);
                c->MarkDead();
            }
            g->MarkDead();
            doomed.insert(g);
        }
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        std::erase_if(s->objects_,
                      [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) > 0; });
}

void Engine::DestroyComponentNow(Component& c) {
    Deactivate(c);
    if (c.awoken_) GuardCall(c, "OnDestroy", [&] { c.OnDestroy(); });
    if (!c.lifeBlock()->alive) return;
    Unregister(c);
    c.MarkDead();
    // Taken before the erase, which frees c.
    GameObject& go = c.gameObject();
    std::erase_if(go.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    ++go.componentsVersion_;
}

// ---------------------------------------------------------------- routines

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    // From here on the engine owns the coroutine frame and has to destroy it on each path that
    // does not store it.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (owner.destroying_ || !owner.gameObject().activeInHierarchy()) {
        Log::warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                     "' is inactive");
        h.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->ownerLife = owner.lifeBlock();
    entry->handle = h;
    // Entries are heap allocated, so this reference holds even if the routine starts others and
    // routines_ grows.
    RoutineEntry& ref = *entry;
    routines_.push_back(std::move(entry));
    RoutineId id = ref.id;
    // The routine runs at once up to its first suspension. The returned id is valid even if it
    // ended there; 0 means that it was not started.
    Resume(ref);
    return id;
}

void Engine::Resume(RoutineEntry& entry) {
    Routine::Handle h = entry.handle;
    auto& p = h.promise();
    // Reset first, so a suspension that names no wait counts as None and goes on in the next
    // frame.
    p.wait = WaitKind::None;
    h.resume();
    if (p.error) {
        std::exception_ptr err = p.error;
        p.error = nullptr;
        try {
            // Rethrown just to read its message. The error is logged and not passed to a waiting
            // parent, which goes on as after a normal end once this coroutine is done.
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            ReportException(*entry.owner, "routine", ex.what());
        } catch (...) {
            ReportException(*entry.owner, "routine", "unknown exception");
        }
    }
    if (h.done()) {
        // The flag lives in shared state, because the parent reads it after this frame has been
        // destroyed. The handle is emptied so that the later clean-up does not destroy it twice.
        p.shared->finished = true;
        h.destroy();
        entry.handle = {};
        entry.stopped = true;
        return;
    }
    // Keeps ResumeRoutines(false) from resuming the routine again in the same frame.
    entry.suspendedFrame = time_.frameCount;
    if (p.pendingChild) {
        auto child = Routine::Handle::from_address(p.pendingChild.address());
        // The new entry takes over the child's handle. Even a child that ends during its first run
        // lets the parent go on in the next frame at the earliest, since suspendedFrame was set
        // above.
        p.pendingChild = {};
        Component& owner = *entry.owner;
        if (!entry.ownerLife->alive) {
            child.destroy();
            return;
        }
        // The child runs as a routine of the same owner; the parent waits for it to end.
        auto ce = std::make_unique<RoutineEntry>();
        ce->id = nextRoutineId_++;
        ce->owner = &owner;
        ce->ownerLife = entry.ownerLife;
        ce->handle = child;
        RoutineEntry& cref = *ce;
        routines_.push_back(std::move(ce));
        Resume(cref);
    }
}

// Called twice a frame: after Update for the ordinary waits, and after rendering for EndOfFrame.
// The second call does not look at suspendedFrame, so a routine that begins such a wait during
// Update is resumed in that same frame.
void Engine::ResumeRoutines(bool endOfFrame) {
    // Routines started during the pass have already had their first run and are left for the next
    // one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        // The life block comes first: owner may be read only while it is alive.
        if (!e.ownerLife->alive || e.owner->destroying_) {
            e.stopped = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        if (endOfFrame) {
            ready = p.wait == WaitKind::EndOfFrame;
        } else if (e.suspendedFrame < time_.frameCount) {
            switch (p.wait) {
                case WaitKind::None:
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::GameTime:
                    // The small tolerance keeps rounding in the summed time from costing a whole
                    // extra frame.
                    ready = time_.time >= p.until - 1e-9;
                    break;
                case WaitKind::RealTime:
                    ready = time_.realtimeSinceStartup >= p.until - 1e-9;
                    break;
                case WaitKind::Until: {
                    bool result = false;
                    // A condition that throws is logged and counts as not met, so the routine
                    // keeps waiting and asks again next frame.
                    GuardCall(*e.owner, "WaitUntil", [&] { result = p.condition && p.condition(); });
                    ready = result;
                    break;
                }
                case WaitKind::Child:
                    ready = !p.childShared || p.childShared->finished;
                    break;
                case WaitKind::EndOfFrame:
                    ready = false;
                    break;
            }
        }
        if (ready) Resume(*routines_[i]);
    }
    // Drop finished and orphaned routines.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped) return false;
        if (e->handle) e->handle.destroy();
        return true;
    });
}

// Only flags, since a routine may stop itself while it is running; ResumeRoutines destroys the
// frame later.
void Engine::StopRoutine(Component& owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && e->owner == &owner && !e->stopped) e->stopped = true;
}

void Engine::StopRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
}

// ---------------------------------------------------------------- invokes

void Engine::AddInvoke(Component& owner, std::string name, std::function<void()> fn, double delay,
                       double repeat) {
    // A negative delay counts as 0, and a repeat of 0 or less means a single call.
    invokes_.push_back({nextInvokeId_++, &owner, owner.lifeBlock(), std::move(name), std::move(fn),
                        time_.time + std::max(0.0, delay), repeat});
}

void Engine::RunInvokes() {
    // Invokes added by a call wait for the next frame, even with no delay.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        if (!invokes_[i].ownerLife->alive || invokes_[i].owner->destroying_) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time < invokes_[i].due - 1e-9) continue;
        auto fn = invokes_[i].fn;  // the call may add invokes and move the list
        Component* owner = invokes_[i].owner;
        std::string name = invokes_[i].name;
        // Settled before the call, so the call can cancel its own repeat and HasInvoke no longer
        // reports a single one. The next time counts from the due time, not from now: due at 1.0
        // with repeat 0.5 and run at 1.02, it is next due at 1.5. One that is late catches up by
        // one call per frame.
        if (invokes_[i].repeat > 0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        GuardCall(*owner, "Invoke", [&] { fn(); });
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// Without a name, everything of the owner is cancelled. Entries are only flagged, because this may
// be called from inside RunInvokes, which goes by index.
void Engine::CancelInvokes(const Component& owner, std::optional<std::string_view> name) {
    for (auto& e : invokes_)
        if (e.owner == &owner && (!name || e.name == *name)) e.cancelled = true;
}

bool Engine::HasInvoke(const Component& owner, std::optional<std::string_view> name) const {
    for (const auto& e : invokes_)
        if (!e.cancelled && e.owner == &owner && (!name || e.name == *name)) return true;
    return false;
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double unscaledDt) {
    Engine* saved = current_;
    current_ = this;
    inFrame_ = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    time_.unscaledTime += unscaledDt;
    time_.realtimeSinceStartup += unscaledDt;
    // A long frame is cut to maximumDeltaTime before scaling, which bounds the fixed steps below.
    // With timeScale 0 game time stands still and no new fixed time builds up, while Update and
    // RealTime waits go on.
    time_.deltaTime = std::min(unscaledDt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    for (auto& s : systems_) s->OnFrameStart();
    // What the front end, a script or the autopilot wrote since the last frame is this frame's
    // input from here on (or a replay's, while one plays).
    input_.Commit();
    // Headless runs without a pointer skip the UI walk altogether.
    if (input_.pointerActive() || !ui_->idle()) ui_->Process(*this, input_.PointerSamples());
    for (const ControlCommand& c : input_.controls()) ui_->Work(*this, c);

    RunStarts();
    fixedAccumulator_ += time_.deltaTime;
    // Spends game time in equal steps: 0.05 s at a step of 0.02 gives two steps and carries 0.01
    // over. The tolerance accepts a step that is short by rounding, which can leave a tiny
    // negative rest, cleared after the loop.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        RunList(0, "FixedUpdate", &Component::FixedUpdate);
        for (auto& s : systems_) s->OnFixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        // Components made during the step get their Start before the next step or Update.
        RunStarts();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunList(1, "Update", &Component::Update);
    ResumeRoutines(false);
    RunInvokes();
    RunList(2, "LateUpdate", &Component::LateUpdate);
    for (auto& s : systems_) s->OnRender();
    ResumeRoutines(true);
    // After rendering and the last routines, so objects destroyed this frame still exist for them.
    // Delayed destroys wait for their time.
    RunDestroys(false);
    // Last of the scene work, when no hook list is being walked and the old objects can be freed.
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        PerformSceneLoad(index);
    }
    settings_->Tick(time_.realtimeSinceStartup);
    input_.EndFrame();
    inFrame_ = false;
    current_ = saved;
}

void Engine::PublishInput() {
    // Controls are worked at once rather than in the next frame, since Frame has already handled
    // its own.
    for (const ControlCommand& c : input_.Publish()) ui_->Work(*this, c);
}

void Engine::PlayPublishedInput() {
    for (const ControlCommand& c : input_.PublishFromSource()) ui_->Work(*this, c);
}

void Engine::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Frame(dt);
}

// ---------------------------------------------------------------- application

void Engine::ForEachComponent(const std::function<void(Component&)>& fn) {
    // A snapshot of weak references, so the callback may create or destroy components. Only those
    // between OnEnable and OnDisable are included, the active scene's first.
    std::vector<Ref<Component>> all;
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (auto& go : s->objects_)
            if (!go->destroying_ && go->activeInHierarchy())
                for (auto& c : go->components_)
                    if (!c->isTransform_ && c->enabledCalled_) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.get()) fn(*c);
}

void Engine::DispatchApplication(const char* hook, const std::function<void(Component&)>& fn) {
    ForEachComponent([&](Component& c) { GuardCall(c, hook, [&] { fn(c); }); });
}

void Engine::SetPaused(bool paused) {
    // A repeated state is ignored, while SetFocused passes on each call.
    if (paused_ == paused) return;
    paused_ = paused;
    DispatchApplication("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
    // After the hooks, so what they stored on pausing is written too.
    if (paused) settings_->save();
}

void Engine::SetFocused(bool focused) {
    DispatchApplication("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Set before the hooks, so a hook that calls Quit again returns at once.
    quitRequested_ = true;
    DispatchApplication("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    settings_->save();
}

// ---------------------------------------------------------------- finds

GameObject* Engine::FindByName(std::string_view name) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (const auto& go : s->objects())
            if (!go->destroying() && go->name() == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (const auto& go : s->objects())
            if (!go->destroying() && go->tag() == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

// Visits inactive objects and those being destroyed as well. It walks the live lists, so fn must
// not add objects or move them between scenes.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (const auto& go : s->objects()) fn(*go);
}

}  // namespace eng
