/*
 * Flattens the UI into a list in drawing order. CollectUi takes the canvases that start a tree
 * from CanvasRegistry::Roots, writes an element for each and lets Walk append what lies below,
 * handing down the parent's rectangle, its mapping to pixels and the state of the canvas groups.
 * LookUp's cache is indexed by the element's place in the output, so it has to be asked before
 * that element is pushed.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace eng {

namespace {

using Looked = CanvasRegistry::Looked;

// The object's rect transform and canvas group, from the last walk's entry at `at` when it is
// still right; the entry is made anew otherwise.
const Looked& LookUp(GameObject& go, std::vector<Looked>& looked, std::size_t at) {
    // Places are asked for in order, so `at` is at most one past the end and a single new entry is
    // enough. A UI that shrinks leaves its extra entries behind.
    if (at == looked.size()) looked.emplace_back();
    Looked& l = looked[at];
    if (l.object != go.instanceId() || l.version != go.componentsVersion())
        l = {go.instanceId(), go.componentsVersion(), go.GetComponent<RectTransform>(),
             go.GetComponent<CanvasGroup>()};
    // The reference holds until a later call grows the vector; callers finish with it before they
    // descend to the children.
    return l;
}

// `base` comes by value, so what a group changes reaches the object's children but not its
// siblings. An inactive object ends its whole branch.
void Walk(GameObject& go, const Rect& parentRect, const UiMapping& parentMap, UiElement base,
          std::vector<UiElement>& out, std::vector<Looked>& looked) {
    if (!go.activeSelf() || go.destroying()) return;
    Rect rect = parentRect;
    UiMapping map = parentMap;
    const Looked& found = LookUp(go, looked, out.size());
    if (auto* rt = found.rect) {
        rect = rt->RectInParent(parentRect);
        glm::vec3 ls = go.transform().localScale();
        // Scales about the pivot: the offset is chosen so that the pivot lands where the parent's
        // mapping puts it. Under an unscaled parent, a pivot at 50 with scale 2 gives the offset
        // 50 - 100 = -50, so 50 stays at 50 and 60 goes to 70.
        glm::vec2 pv{rect.x + rt->pivot.x * rect.width, rect.y + rt->pivot.y * rect.height};
        map.scale = parentMap.scale * glm::vec2(ls.x, ls.y);
        map.offset = parentMap.Apply(pv) - map.scale * pv;
        base.rectTransform = rt;
    } else {
        // Clears the parent's pointer that came along in `base`. The object keeps the parent's
        // rectangle for its children, but the pointer ignores it.
        base.rectTransform = nullptr;
    }
    if (auto* g = found.group; g && g->enabled()) {
        // Nested groups add up: two with alpha 0.5 give 0.25, and an inner group cannot turn back
        // on what an outer one turned off.
        base.alpha *= g->alpha;
        base.raycasts = base.raycasts && g->blocksRaycasts;
        base.interactable = base.interactable && g->interactable;
    }
    base.object = &go;
    base.screen = map.Apply(rect);
    base.scale = map.scale.y;
    out.push_back(base);
    for (Transform* child : go.transform().children())
        Walk(child->gameObject(), rect, map, base, out, looked);
}

// Insertion sort: stable, and the handful of canvases needs no scratch buffer.
template <class T, class Less>
void SortStable(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

void CanvasRegistry::Add(Canvas& canvas) {
    entries_.push_back({&canvas, 0});
}

void CanvasRegistry::Remove(Canvas& canvas) {
    std::erase_if(entries_, [&](const Entry& e) { return e.canvas == &canvas; });
}

// Gives each canvas a sort key: the scene's rank, the root's place in the scene, then the child
// index at each level down. {0, 3, 1, 2} comes before {0, 3, 2}, and both before {1, 0}, which is
// the order of a depth-first walk.
const std::vector<Canvas*>& CanvasRegistry::Roots(Engine& engine) {
    found_.clear();
    paths_.clear();
    for (Entry& e : entries_) {
        Canvas* c = e.canvas;
        GameObject& go = c->gameObject();
        // The walk looks at an object's first canvas only (one being destroyed is not seen).
        if (!c->enabled() || go.GetComponent<Canvas>() != c) continue;
        // Up to the root: every object on the way active, no enabled canvas above (this one is
        // then laid out as a part of that canvas), and the child's place at each level.
        const std::size_t start = paths_.size();
        Transform* t = &go.transform();
        bool root = true;
        while (root) {
            if (!t->gameObject().activeSelf()) {
                root = false;
                break;
            }
            Transform* parent = t->parent();
            if (!parent) break;
            if (auto* above = parent->gameObject().GetComponent<Canvas>(); above && above->enabled()) {
                root = false;
                break;
            }
            const auto& siblings = parent->children();
            paths_.push_back(
                std::uint32_t(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
            t = parent;
        }
        GameObject& top = t->gameObject();
        Scene& scene = top.scene();
        const std::uint32_t rank = &scene == &engine.activeScene()       ? 0
                                   : &scene == &engine.persistentScene() ? 1
                                                                         : 2;
        if (!root || top.destroying() || rank == 2) {
            // Drops the half-built path, so paths_ holds only the keys of canvases that reach
            // found_.
            paths_.resize(start);
            continue;
        }
        // The root's place among its scene's objects: it stays put unless objects before it go.
        const auto& objects = scene.objects();
        // The size is checked first because the scene may have shrunk since the hint was stored; a
        // wrong hint only costs a search.
        if (e.rootHint >= objects.size() || objects[e.rootHint].get() != &top) {
            auto it =
                std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == &top; });
            if (it == objects.end()) {
                paths_.resize(start);
                continue;
            }
            e.rootHint = std::size_t(it - objects.begin());
        }
        paths_.push_back(std::uint32_t(e.rootHint));
        paths_.push_back(rank);
        // The climb collected the indices from the bottom up, with the rank last; reversed, the
        // most significant part leads the comparison.
        std::reverse(paths_.begin() + std::ptrdiff_t(start), paths_.end());
        // Kept as start and length, since later canvases can make paths_ move its storage.
        found_.push_back({c, start, paths_.size() - start});
    }
    SortStable(found_, [&](const Found& a, const Found& b) {
        auto pa = paths_.begin() + std::ptrdiff_t(a.path), pb = paths_.begin() + std::ptrdiff_t(b.path);
        return std::lexicographical_compare(pa, pa + std::ptrdiff_t(a.length), pb,
                                            pb + std::ptrdiff_t(b.length));
    });
    roots_.clear();
    for (const Found& f : found_) roots_.push_back(f.canvas);
    SortStable(roots_, [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots_;
}

void CollectUi(Engine& engine, std::vector<UiElement>& out) {
    out.clear();
    // The registry and its cache are those of the engine's own event system, whoever supplies
    // `out`.
    CanvasRegistry& canvases = engine.ui().canvases();
    std::vector<Looked>& looked = canvases.looked();
    for (Canvas* c : canvases.Roots(engine)) {
        float s = c->scaleFactor();
        UiMapping map{{0, 0}, {s, s}};
        Rect rect = c->rect();
        UiElement base;
        base.object = &c->gameObject();
        // The canvas takes a place in the cache too, which keeps the index in step with `out` for
        // Walk.
        const Looked& found = LookUp(c->gameObject(), looked, out.size());
        base.rectTransform = found.rect;
        base.screen = map.Apply(rect);
        base.scale = s;
        if (auto* g = found.group; g && g->enabled()) {
            base.alpha = g->alpha;
            base.raycasts = g->blocksRaycasts;
            base.interactable = g->interactable;
        }
        out.push_back(base);
        for (Transform* child : c->transform().children())
            Walk(child->gameObject(), rect, map, base, out, looked);
    }
}

}  // namespace eng
