#pragma once
// What the scene builders share: the scene being built, the menu its buttons call, and the steps
// every builder repeats (an object under a parent, a UI element by anchors, a click bound to a
// component that may be gone by the time the button is pressed).
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"

namespace content {

template <class Menu>
struct Builder {
    eng::Scene& scene;
    eng::Ref<Menu> menu;

    eng::GameObject& Object(const std::string& name, eng::GameObject* parent, bool active = true) {
        eng::GameObject& go = scene.CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        go.SetActive(active);
        return go;
    }

    // A UI element: anchors as fractions of the parent, then position and size in canvas units.
    eng::RectTransform& Ui(const std::string& name, eng::GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                           glm::vec2 pos = {0, 0}, glm::vec2 size = {0, 0}, bool active = true) {
        auto& rt = Object(name, parent, active).template AddComponent<eng::RectTransform>();
        rt.SetAnchors(aMin, aMax);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }

    // A click on `button` runs `op` on `target`; nothing once the target is gone.
    template <class T>
    static void OnClick(eng::Button& button, T& target, std::function<void(T&)> op) {
        eng::Ref<T> ref = &target;
        button.onClick.Subscribe([ref, op = std::move(op)] {
            if (T* live = ref.get()) op(*live);
        });
    }

    // A click on `button` runs `op` on the menu; nothing once the menu is gone.
    void OnMenuClick(eng::Button& button, std::function<void(Menu&)> op) {
        if (!op) return;  // a button wired to something else
        eng::Ref<Menu> m = menu;
        button.onClick.Subscribe([m, op = std::move(op)] {
            if (Menu* live = m.get()) op(*live);
        });
    }
};

}  // namespace content
