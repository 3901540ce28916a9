/*
 * Creates, lists and hands over the objects a scene owns. An object entering the list, new or
 * adopted, goes to the back and takes a fresh order number.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    objects_.back()->order_ = detail::NextOrder();
    return *objects_.back();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->transform().parent()) out.push_back(go.get());
    return out;
}

std::unique_ptr<GameObject> Scene::Take(GameObject& go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == objects_.end()) return nullptr;
    // Ownership leaves the list before the erase, which would otherwise destroy the object along
    // with its slot.
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    if (!go) return;
    go->order_ = detail::NextOrder();
    objects_.push_back(std::move(go));
}

}  // namespace eng
