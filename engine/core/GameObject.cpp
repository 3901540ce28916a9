/*
 * Builds scene objects, keeps their active state and delivers messages by name to their
 * components. An object owns its components, while the current Engine is told of attached
 * components and of changes in active state, and answers the finds by name and tag. The message
 * methods differ only in which objects they gather receivers from; all of them collect first and
 * then share one delivery step.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// The Transform is put in directly instead of through Attach, so it counts as awoken from the
// start and the engine is not told of it. It is the first entry in components_, which owns it;
// transform_ is only a shortcut to it.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene) {
    name_ = std::move(name);
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->typeName_ = "Transform";
    t->awoken_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Runs before the member vector is destroyed, so every component is marked while its siblings
    // still exist.
    for (auto& c : components_) c->MarkDead();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= LayerTable::kCount) {
        Log::error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    // The engine hears only of a change in the effective state. Switching a child on under an
    // inactive parent sets its own flag, but was and now are both false, so nothing is reported.
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now) Engine::Current().OnActiveChanged(*this, now);
}

Component& GameObject::Attach(std::unique_ptr<Component> c, std::string_view typeName, std::uint32_t hooks) {
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.typeName_ = typeName;
    ref.hooks_ = hooks;
    ref.order_ = detail::NextOrder();
    components_.push_back(std::move(c));
    // Raised before the engine is told, so that a lookup kept by version already counts as
    // outdated when the engine's handling runs.
    ++componentsVersion_;
    Engine::Current().OnComponentAttached(ref);
    return ref;
}

void GameObject::CollectMessageTargets(std::string_view message, std::vector<Component*>& out,
                                       bool recursive) const {
    // An inactive object also ends the recursion here, since everything below it is inactive too.
    if (destroying_ || !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (!c->destroying_ && c->AnswersMessage(message)) out.push_back(c.get());
    if (recursive)
        for (Transform* child : transform_->children())
            child->gameObject().CollectMessageTargets(message, out, true);
}

namespace {
void Deliver(const GameObject& go, std::string_view message, const std::any& arg, SendMessageOptions options,
             std::vector<Component*>& targets) {
    // Handles, because a receiver may destroy another receiver.
    std::vector<Ref<Component>> refs(targets.begin(), targets.end());
    // A receiver destroyed by an earlier one gives a null handle and is skipped. After this loop
    // the raw pointers in targets may be stale, so only its emptiness is looked at: a receiver
    // that was found counts even if it was destroyed before its turn.
    for (auto& r : refs)
        if (Component* c = r.get()) c->ReceiveMessage(message, arg);
    if (targets.empty() && options == SendMessageOptions::RequireReceiver)
        Log::error("SendMessage " + std::string(message) + " has no receiver! (object '" + go.name() + "')");
}
}  // namespace

void GameObject::SendMessage(std::string_view message, const std::any& arg, SendMessageOptions options) {
    std::vector<Component*> targets;
    CollectMessageTargets(message, targets, false);
    Deliver(*this, message, arg, options, targets);
}

void GameObject::BroadcastMessage(std::string_view message, const std::any& arg, SendMessageOptions options) {
    std::vector<Component*> targets;
    CollectMessageTargets(message, targets, true);
    Deliver(*this, message, arg, options, targets);
}

void GameObject::SendMessageUpwards(std::string_view message, const std::any& arg,
                                    SendMessageOptions options) {
    std::vector<Component*> targets;
    // Nearest object first. Each one is checked by itself, so an inactive parent is passed over
    // while an active grandparent still receives the message.
    for (const Transform* t = transform_; t; t = t->parent())
        t->gameObject().CollectMessageTargets(message, targets, false);
    Deliver(*this, message, arg, options, targets);
}

GameObject* GameObject::Find(std::string_view name) {
    return Engine::Current().FindByName(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = Engine::Current().FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindAllWithTag(tag);
}

GameObject& GameObject::Create(std::string name) {
    return Engine::Current().activeScene().CreateGameObject(std::move(name));
}

}  // namespace eng
