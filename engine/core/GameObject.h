#pragma once
// A scene object: a name, tag, layer, active flag, a Transform and the components it owns.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;
struct Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;

class GameObject : public Object {
private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    std::uint64_t order_ = 0;
    std::uint32_t componentsVersion_ = 0;
    PrefabRef prefab_;

public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Destroy() was called: the object gets no further hooks and finds skip it.
    bool destroying() const { return destroying_; }
    // Its place among its scene's objects, which only ever grow at the end: larger for one that
    // came later (made, or moved in from the other scene).
    std::uint64_t order() const { return order_; }
    // Changes whenever a component is added, marked for destruction or removed, so that what was
    // found among them can be kept until then.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void SendMessage(std::string_view message, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // To this object and every active object below it.
    void BroadcastMessage(std::string_view message, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void SendMessageUpwards(std::string_view message, const std::any& arg = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // The template this object was built from, if any (Instantiate of a placed copy uses it).
    const PrefabRef& prefab() const { return prefab_; }
    void setPrefab(PrefabRef prefab) { prefab_ = std::move(prefab); }

    // Finds over the loaded scenes (active objects only).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Creates an object in the active scene.
    static GameObject& Create(std::string name);

private:
    Component& Attach(std::unique_ptr<Component> c, std::string_view typeName, std::uint32_t hooks);
    void CollectMessageTargets(std::string_view message, std::vector<Component*>& out, bool recursive) const;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), detail::TypeNameOf<T>(), detail::HooksOf<T>());
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->gameObject().template GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace eng
