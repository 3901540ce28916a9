#pragma once
// A loaded scene owns its objects. The engine keeps the active scene and one more for the objects
// marked to survive scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class Scene {
private:
    friend class Engine;
    friend class Transform;

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;

public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    GameObject& CreateGameObject(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

private:
    std::unique_ptr<GameObject> Take(GameObject& go);
    void Adopt(std::unique_ptr<GameObject> go);
};

// Builds a scene's content when it loads.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace eng
