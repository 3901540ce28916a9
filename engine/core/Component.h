#pragma once
// Components: the game's behaviours. Override the hooks you need in a public section; the engine
// finds the overrides when the component is added and visits a component only for those hooks.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

// Hooks that the frame loop visits through dense lists; then the contact hooks, which the
// physics calls only on the components that override them.
enum Hook : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionExit = 1u << 7,
};
inline constexpr int kListHookCount = 3;

class Component : public Object {
private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;

    struct MessageHandler {
        std::string name;
        std::function<void(const std::any&)> fn;
    };

    GameObject* gameObject_ = nullptr;
    std::string_view typeName_;
    std::uint32_t hooks_ = 0;
    int slots_[kListHookCount] = {-1, -1, -1};
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    bool isTransform_ = false;
    std::uint64_t order_ = 0;
    std::vector<MessageHandler> messages_;

public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy() was called on it (or its object): finds skip it from then on.
    bool destroying() const { return destroying_; }
    // Simple type name of the component's class ("KDX_GameplayHandler").
    std::string_view typeName() const { return typeName_; }
    // Whether the component's class overrides the hook (a Hook bit).
    bool overrides(Hook hook) const { return (hooks_ & hook) != 0; }
    // Its place among its object's components: larger for one added later. Lists kept outside
    // the scene sort by it to give the order a walk over the components would.
    std::uint64_t order() const { return order_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics contacts, after each physics step (see docs/frame_order.md).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Routines: run while this component lives and its object stays active.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed and repeating calls in game time; they end with the component.
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // Messages by name, delivered to the components that answer them.
    void SendMessage(std::string_view message, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void BroadcastMessage(std::string_view message, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    bool AnswersMessage(std::string_view message) const;
    // Delivers a message to this component if it answers it; returns whether it did.
    bool ReceiveMessage(std::string_view message, const std::any& arg);

protected:
    // Declares a message this component answers (usually in the constructor).
    void Answer(std::string message, std::function<void(const std::any&)> handler);
    void Answer(std::string message, std::function<void()> handler);
};

namespace detail {
// From one counter for objects and components alike: every call returns a larger number.
std::uint64_t NextOrder();
std::string DemangleSimple(const char* mangled);
template <class T>
std::string_view TypeNameOf() {
    static const std::string name = DemangleSimple(typeid(T).name());
    return name;
}
template <class T>
constexpr std::uint32_t HooksOf() {
    std::uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)>)
        h |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
        h |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>)
        h |= kHookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&Component::OnCollisionEnter)>)
        h |= kHookCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), decltype(&Component::OnCollisionExit)>)
        h |= kHookCollisionExit;
    return h;
}
}  // namespace detail

}  // namespace eng
