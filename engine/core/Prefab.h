#pragma once
// A prefab is a named builder: instantiating it builds a fresh copy. The builder fills the root
// object it is given (adds components, children, sets fields); Awake and OnEnable run once the
// whole copy is built.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

namespace eng {

class GameObject;
class Transform;
class Component;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using PrefabRef = std::shared_ptr<const Prefab>;

PrefabRef MakePrefab(std::string name, std::function<void(GameObject& root)> build);

// Builds a copy of `prefab` in the active scene (or under `parent`), at the given world pose.
GameObject& Instantiate(const PrefabRef& prefab, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
// Copies a placed object: builds its prefab afresh at the original's pose (or the given one).
// Throws when the object was not built from a prefab.
GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);

// Deferred destroy, at the end of the frame (after a delay of game time when given).
void Destroy(GameObject& go, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// Marks an object to survive scene loads (root objects; a child's root is moved with a warning).
void DontDestroyOnLoad(GameObject& go);

}  // namespace eng
