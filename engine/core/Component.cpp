/*
 * The component's side of the engine: most calls here are forwarded, with the component itself as
 * owner, to the current Engine for routines, timed calls and enabling, or to its GameObject for
 * tags and messages to the whole object. Only the message handlers are kept and run here: Answer
 * fills the list and ReceiveMessage walks it.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

// Needs a component already attached to an object, as do the tag and message calls that go through
// gameObject_.
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

void Component::setEnabled(bool enabled) {
    // Setting the same value again notifies nobody, and a transform cannot be disabled.
    if (enabled_ == enabled || isTransform_) return;
    enabled_ = enabled;
    // The flag is already changed when the engine hears of it. Before the component is attached,
    // only the flag is set.
    if (gameObject_) Engine::Current().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) {
    Engine::Current().StopRoutine(*this, id);
}
void Component::StopAllCoroutines() {
    Engine::Current().StopRoutines(*this);
}

void Component::Invoke(std::string name, std::function<void()> fn, float delay) {
    // A repeat rate of 0 marks a call that runs once.
    Engine::Current().AddInvoke(*this, std::move(name), std::move(fn), delay, 0.0);
}
void Component::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float repeatRate) {
    Engine::Current().AddInvoke(*this, std::move(name), std::move(fn), delay, repeatRate);
}
void Component::CancelInvoke() {
    // No name means every pending call of this component, whereas the overload below picks by
    // name.
    Engine::Current().CancelInvokes(*this, std::nullopt);
}
void Component::CancelInvoke(std::string_view name) {
    Engine::Current().CancelInvokes(*this, name);
}
bool Component::IsInvoking() const {
    return Engine::Current().HasInvoke(*this, std::nullopt);
}
bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().HasInvoke(*this, name);
}

void Component::SendMessage(std::string_view message, const std::any& arg, SendMessageOptions options) {
    gameObject_->SendMessage(message, arg, options);
}
void Component::BroadcastMessage(std::string_view message, const std::any& arg, SendMessageOptions options) {
    gameObject_->BroadcastMessage(message, arg, options);
}

void Component::Answer(std::string message, std::function<void(const std::any&)> handler) {
    messages_.push_back({std::move(message), std::move(handler)});
}
void Component::Answer(std::string message, std::function<void()> handler) {
    // Wrapped to ignore the argument, so both kinds of handler share one list.
    messages_.push_back({std::move(message), [h = std::move(handler)](const std::any&) { h(); }});
}

bool Component::AnswersMessage(std::string_view message) const {
    for (const auto& m : messages_)
        if (m.name == message) return true;
    return false;
}

// Runs each handler declared under the name, in order of declaration. The result tells whether a
// handler was found, not how its call went.
bool Component::ReceiveMessage(std::string_view message, const std::any& arg) {
    bool answered = false;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].name != message) continue;
        answered = true;
        // A handler may call Answer and so reallocate messages_. The copy keeps the running
        // function alive, and the loop goes by index because iterators would be invalidated.
        auto fn = messages_[i].fn;
        Engine::GuardCall(*this, messages_[i].name.c_str(), [&] { fn(arg); });
    }
    return answered;
}

namespace detail {
std::uint64_t NextOrder() {
    static std::uint64_t next = 0;
    // The first number given out is 1, above the 0 that order_ starts with.
    return ++next;
}

std::string DemangleSimple(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name if demangling fails. The demangled buffer comes from malloc,
    // hence the free, which accepts null.
    std::string name = (status == 0 && out) ? out : mangled;
    std::free(out);
    // Drop namespaces, keep template arguments as written.
    std::size_t cut = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // Remembers the last "::" outside angle brackets, so eng::Pool<eng::Ball> becomes
        // Pool<eng::Ball>.
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 1;
    }
    return cut == std::string::npos ? name : name.substr(cut + 1);
}
}  // namespace detail

}  // namespace eng
