/*
 * Builds objects from prefabs and passes destroy and scene-survival requests to the current
 * engine. A new root is created in its scene, filled by the prefab's builder, then parented and
 * posed, all between BeginConstruction and EndConstruction. The root remembers its prefab, which
 * is what lets a placed object be instantiated again.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

PrefabRef MakePrefab(std::string name, std::function<void(GameObject& root)> build) {
    return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

GameObject& Instantiate(const PrefabRef& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    if (!prefab) throw NullReferenceError("Instantiate: the template is absent");
    Engine& e = Engine::Current();
    e.BeginConstruction();
    Scene& scene = parent ? parent->gameObject().scene() : e.activeScene();
    GameObject& root = scene.CreateGameObject(prefab->name + "(Clone)");
    root.setPrefab(prefab);
    // A builder that throws a standard exception is logged, and the partly built root is still
    // placed and returned. Catching it here also lets EndConstruction run, so the begin and end
    // calls stay paired.
    try {
        if (prefab->build) prefab->build(root);
    } catch (const std::exception& ex) {
        Log::error("Building '" + prefab->name + "' failed: " + ex.what());
    }
    // The parent is set before the pose, because the pose is a world one and attaching afterwards
    // could shift it.
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    e.EndConstruction();
    return root;
}

GameObject& Instantiate(const GameObject& original) {
    const Transform& t = original.transform();
    return Instantiate(original, t.position(), t.rotation());
}

// Runs the original's prefab builder again, so components or fields changed since it was built do
// not carry over.
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
    if (!original.prefab())
        throw std::runtime_error("Instantiate: '" + original.name() + "' was not built from a template");
    return Instantiate(original.prefab(), position, rotation);
}

void Destroy(GameObject& go, float delay) {
    Engine::Current().MarkDestroy(go, delay);
}
void Destroy(Component& c, float delay) {
    Engine::Current().MarkDestroy(c, delay);
}
void Destroy(GameObject* go, float delay) {
    if (go) Destroy(*go, delay);
}
void Destroy(Component* c, float delay) {
    if (c) Destroy(*c, delay);
}

void DontDestroyOnLoad(GameObject& go) {
    Engine& e = Engine::Current();
    Transform& root = go.transform().root();
    if (&root != &go.transform())
        Log::warning("DontDestroyOnLoad only works for root objects; moving '" + root.gameObject().name() +
                     "'");
    Scene& from = root.gameObject().scene();
    Scene& to = e.persistentScene();
    // Already persistent, so a repeated call moves nothing.
    if (&from == &to) return;
    // The whole tree is gathered before the first move, so the walk does not depend on what a move
    // changes. Parents come before their descendants in the list.
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        for (Transform* c : t->children()) stack.push_back(c);
    }
    for (GameObject* obj : subtree) e.MoveToScene(*obj, to);
}

}  // namespace eng
