#pragma once
// The engine context: one per run (and one per test). It owns the scenes, the frame loop, time,
// random, input, layers, resources, the settings store and the systems (physics, rendering,
// audio) that plug into fixed points of the frame. The static shortcuts (Time::, Random::,
// Input::, Prefs::, SceneManager::) forward to the current engine.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

class SettingsStore;
class UiEventSystem;

struct EngineConfig {
    std::filesystem::path dataDir;     // settings store and other stored files; empty: memory only
    std::filesystem::path contentDir;  // shipped data (JSON assets)
    std::uint64_t seed = 1;
    double fixedDeltaTime = 0.02;
};

// A part of the engine that runs at fixed points of the frame (docs/frame_order.md).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}              // before anything else in the frame
    virtual void OnFixedStep(double /*dt*/) {}  // after each round of FixedUpdate
    virtual void OnRender() {}                  // after LateUpdate
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
};

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

class Engine {
private:
    struct RoutineEntry {
        RoutineId id;
        Component* owner;
        std::shared_ptr<detail::LifeBlock> ownerLife;
        Routine::Handle handle;
        std::int64_t suspendedFrame;
        bool stopped = false;
    };
    struct InvokeEntry {
        std::uint64_t id;
        Component* owner;
        std::shared_ptr<detail::LifeBlock> ownerLife;
        std::string name;
        std::function<void()> fn;
        double due;
        double repeat;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Object* target;
        std::shared_ptr<detail::LifeBlock> life;
        bool isObject;
        double due;
    };
    using HookList = std::vector<Component*>;

    static Engine* current_;
    Engine* previous_ = nullptr;
    std::uint64_t serial_;
    EngineConfig config_;
    TimeState time_;
    RandomGenerator random_;
    InputState input_;
    LayerTable layers_;
    ResourceStore resources_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<UiEventSystem> ui_;
    // Declared before the scenes, so that they go after them: their components may hold on.
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;

    std::vector<SceneEntry> buildList_;
    std::map<std::string, PrefabRef, std::less<>> prefabs_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::optional<int> pendingLoad_;
    Event<Scene&> sceneLoaded_;
    int scenesLoaded_ = 0;
    std::uint64_t objectsMoved_ = 0;

    HookList lists_[kListHookCount];
    int listHoles_[kListHookCount] = {0, 0, 0};
    int iterating_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> constructionQueue_;
    int constructionDepth_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t nextInvokeId_ = 1;
    std::vector<PendingDestroy> destroys_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool memoryDataDir_ = false;

public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent() { return current_; }
    // Changes with every engine created: per-run statics of the game compare it.
    std::uint64_t serial() const { return serial_; }

    const EngineConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    RandomGenerator& random() { return random_; }
    InputState& input() { return input_; }
    LayerTable& layers() { return layers_; }
    ResourceStore& resources() { return resources_; }
    SettingsStore& settings() { return *settings_; }
    // The pointers against the UI; fed from the input state's pointer samples each frame.
    UiEventSystem& ui() { return *ui_; }

    // ---- systems
    template <class S>
    S& AddSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systemIndex_[std::type_index(typeid(S))] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class S>
    S* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // ---- scenes
    void AddSceneToBuild(std::string name, SceneBuilder build);
    int sceneCountInBuild() const { return int(buildList_.size()); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;  // -1 when not in the build
    // Takes effect at the end of the frame. Unknown scenes are logged and ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Loads at once (start-up, tests); not from inside a frame.
    void LoadSceneNow(int buildIndex);
    bool sceneLoadPending() const { return pendingLoad_.has_value(); }
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    Event<Scene&>& sceneLoaded() { return sceneLoaded_; }
    int scenesLoadedCount() const { return scenesLoaded_; }
    // Counts objects moved from one scene to the other (each lands last in its new scene).
    std::uint64_t objectsMoved() const { return objectsMoved_; }

    // ---- parts other libraries keep per engine (the renderer's list of what it draws): made on
    // first use, they outlive the engine's scenes.
    template <class T>
    T& Part() {
        std::shared_ptr<void>& slot = parts_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // ---- prefabs
    void RegisterPrefab(PrefabRef prefab);
    PrefabRef FindPrefab(std::string_view name) const;

    // ---- the frame
    void Frame(double unscaledDt);
    void RunFrames(int frames, double dt);
    bool inFrame() const { return inFrame_; }
    // A driver inside the frame publishes its input now (InputState::Publish) and the controls it
    // worked by name are worked at once; in a replay the recorded publishes are played instead.
    void PublishInput();
    void PlayPublishedInput();
    // Game time not yet taken by a fixed step; a replay starts from the recorded run's.
    double fixedAccumulator() const { return fixedAccumulator_; }
    void setFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }

    // ---- application
    void SetPaused(bool paused);  // OnApplicationPause to every component, settings saved
    void SetFocused(bool focused);
    bool paused() const { return paused_; }
    void Quit();  // OnApplicationQuit, settings saved; the front end stops after this frame
    bool quitRequested() const { return quitRequested_; }

    // ---- finds over the loaded scenes
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindByName(std::string_view name) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // ---- used by GameObject / Component
    void OnComponentAttached(Component& c);
    void OnActiveChanged(GameObject& go, bool nowActive);
    void OnEnabledChanged(Component& c);
    void MarkDestroy(GameObject& go, float delay);
    void MarkDestroy(Component& c, float delay);
    void MoveToScene(GameObject& go, Scene& to);
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineId id);
    void StopRoutines(Component& owner);
    void AddInvoke(Component& owner, std::string name, std::function<void()> fn, double delay, double repeat);
    void CancelInvokes(const Component& owner, std::optional<std::string_view> name);
    bool HasInvoke(const Component& owner, std::optional<std::string_view> name) const;

    // Runs game code at a callback boundary: an exception is logged with the component and hook
    // named, and play goes on.
    template <class F>
    static void GuardCall(const Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            ReportException(c, hook, ex.what());
        } catch (...) {
            ReportException(c, hook, "unknown exception");
        }
    }
    static void ReportException(const Component& c, const char* hook, const char* what);

private:
    void RunStarts();
    void RunList(int hookIndex, const char* hookName, void (Component::*fn)());
    void Register(Component& c);
    void Unregister(Component& c);
    void CompactLists();
    void Activate(Component& c);    // Awake (once), OnEnable, queued for Start
    void Deactivate(Component& c);  // OnDisable
    void ResumeRoutines(bool endOfFrame);
    void Resume(RoutineEntry& entry);
    void RunInvokes();
    void RunDestroys(bool all);
    void DestroyNow(GameObject& go);
    void MarkDestroyImmediateFlags(GameObject& go);
    void DestroyComponentNow(Component& c);
    void PerformSceneLoad(int buildIndex);
    void UnloadScene(Scene& scene);
    void ForEachComponent(const std::function<void(Component&)>& fn);
    void DispatchApplication(const char* hook, const std::function<void(Component&)>& fn);
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()}) {
        if (!s) continue;
        for (const auto& go : s->objects()) {
            if (go->destroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()}) {
        if (!s) continue;
        for (const auto& go : s->objects()) {
            if (go->destroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* c : go->GetComponents<T>()) out.push_back(c);
        }
    }
    return out;
}

// Shortcuts over the current engine.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

class SceneManager {
public:
    static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
    static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
    static Scene& GetActiveScene() { return Engine::Current().activeScene(); }
    static int sceneCountInBuildSettings() { return Engine::Current().sceneCountInBuild(); }
};

// Publishes the input when it goes out of scope: a driver's Update writes, then this publishes.
struct PublishInputOnExit {
    PublishInputOnExit() = default;
    PublishInputOnExit(const PublishInputOnExit&) = delete;
    PublishInputOnExit& operator=(const PublishInputOnExit&) = delete;
    ~PublishInputOnExit() {
        if (Engine* e = Engine::TryCurrent()) e->PublishInput();
    }
};

// A static of the game that belongs to one run: it starts empty again in a new engine.
template <class T>
class PerEngine {
private:
    T value_{};
    std::uint64_t serial_ = ~0ull;

public:
    T& get() {
        Engine* e = Engine::TryCurrent();
        std::uint64_t s = e ? e->serial() : 0;
        if (s != serial_) {
            value_ = T{};
            serial_ = s;
        }
        return value_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }
};

}  // namespace eng
