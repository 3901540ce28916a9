#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

void Walk(GameObject& go, const Rect& parentRect, const UiMapping& parentMap, UiElement base,
          std::vector<UiElement>& out) {
    if (!go.activeSelf() || go.destroying()) return;
    Rect rect = parentRect;
    UiMapping map = parentMap;
    if (auto* rt = go.GetComponent<RectTransform>()) {
        rect = rt->RectInParent(parentRect);
        glm::vec3 ls = go.transform().localScale();
        glm::vec2 pv{rect.x + rt->pivot.x * rect.width, rect.y + rt->pivot.y * rect.height};
        map.scale = parentMap.scale * glm::vec2(ls.x, ls.y);
        map.offset = parentMap.Apply(pv) - map.scale * pv;
        base.rectTransform = rt;
    } else {
        base.rectTransform = nullptr;
    }
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        base.alpha *= g->alpha;
        base.raycasts = base.raycasts && g->blocksRaycasts;
        base.interactable = base.interactable && g->interactable;
    }
    base.object = &go;
    base.screen = map.Apply(rect);
    base.scale = map.scale.y;
    out.push_back(base);
    for (Transform* child : go.transform().children()) Walk(child->gameObject(), rect, map, base, out);
}

}  // namespace

void CollectUi(Engine& engine, std::vector<UiElement>& out) {
    out.clear();
    std::vector<Canvas*> canvases;
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        for (const auto& go : s->objects()) {
            if (go->transform().parent() || go->destroying() || !go->activeSelf()) continue;
            // Root canvases may sit below plain objects; find the topmost canvas of each branch.
            std::vector<Transform*> stack{&go->transform()};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                if (!t->gameObject().activeSelf()) continue;
                if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) {
                    canvases.push_back(c);
                    continue;
                }
                const auto& ch = t->children();
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
            }
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        float s = c->scaleFactor();
        UiMapping map{{0, 0}, {s, s}};
        Rect rect = c->rect();
        UiElement base;
        base.object = &c->gameObject();
        base.rectTransform = c->GetComponent<RectTransform>();
        base.screen = map.Apply(rect);
        base.scale = s;
        if (auto* g = c->GetComponent<CanvasGroup>(); g && g->enabled()) {
            base.alpha = g->alpha;
            base.raycasts = g->blocksRaycasts;
            base.interactable = g->interactable;
        }
        out.push_back(base);
        for (Transform* child : c->transform().children()) Walk(child->gameObject(), rect, map, base, out);
    }
}

}  // namespace eng
