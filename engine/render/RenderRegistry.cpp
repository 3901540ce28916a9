#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

RenderRegistry::Key KeyOf(Engine& engine, const Component& c) {
    const GameObject& go = c.gameObject();
    const Scene* scene = &go.scene();
    const std::uint32_t rank = scene == &engine.activeScene()       ? 0
                               : scene == &engine.persistentScene() ? 1
                                                                    : 2;
    return {rank, go.order(), c.order()};
}

auto ByKey = [](const RenderRegistry::Entry& e, const RenderRegistry::Key& k) { return e.key < k; };

}  // namespace

void RenderRegistry::Listing::Join(Component& component, Kind kind) {
    if (registry_) return;
    Engine& engine = Engine::Current();
    engine.Part<RenderRegistry>().Add(engine, component, kind, *this);
}

void RenderRegistry::Listing::Leave() {
    if (registry_) registry_->Remove(*this);
}

void RenderRegistry::Add(Engine& engine, Component& component, Kind kind, Listing& listing) {
    // Objects that moved since the lists were last read are keyed again first, so that the
    // place found here is the walk's.
    if (moves_ != engine.objectsMoved()) Rekey(engine);
    std::vector<Entry>& list = lists_[kind];
    Entry e;
    e.key = KeyOf(engine, component);
    e.component = &component;
    e.object = &component.gameObject();
    e.listing = &listing;
    // Mostly new objects, which come last: the search then ends at the back.
    auto at = !list.empty() && list.back().key < e.key ? list.end()
                                                        : std::lower_bound(list.begin(), list.end(), e.key, ByKey);
    list.insert(at, e);
    listing.registry_ = this;
    listing.kind_ = kind;
    listing.key_ = e.key;
}

void RenderRegistry::Remove(Listing& listing) {
    std::vector<Entry>& list = lists_[listing.kind_];
    // A hole keeps its key until the list is tidied, so the search holds; a component that left
    // and joined again may have its old hole beside it, under the same key.
    for (auto it = std::lower_bound(list.begin(), list.end(), listing.key_, ByKey);
         it != list.end() && it->key == listing.key_; ++it)
        if (it->listing == &listing) {
            it->component = nullptr;
            it->listing = nullptr;
            ++holes_[listing.kind_];
            break;
        }
    listing.registry_ = nullptr;
}

void RenderRegistry::Rekey(Engine& engine) {
    moves_ = engine.objectsMoved();
    for (int k = 0; k < kKinds; ++k) {
        std::vector<Entry>& list = lists_[k];
        std::erase_if(list, [](const Entry& e) { return !e.component; });
        holes_[k] = 0;
        for (Entry& e : list) e.listing->key_ = e.key = KeyOf(engine, *e.component);
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
}

std::span<RenderRegistry::Entry> RenderRegistry::Listed(Engine& engine, Kind kind) {
    if (moves_ != engine.objectsMoved()) Rekey(engine);
    std::vector<Entry>& list = lists_[kind];
    if (holes_[kind] > 0) {
        std::erase_if(list, [](const Entry& e) { return !e.component; });
        holes_[kind] = 0;
    }
    return list;
}

bool RenderRegistry::Walked(const Entry& e, bool evenDisabled) {
    const Component& c = *e.component;
    const GameObject& go = *e.object;
    if (e.key.scene >= 2 || go.destroying()) return false;
    // An enabled component is listed only while its object is active; only a switched-off one
    // kept for what it left behind needs the look up its parents.
    if (c.enabled()) return true;
    return evenDisabled && go.activeInHierarchy();
}

const MeshFilter* RenderRegistry::FilterOf(Entry& e) {
    const GameObject& go = *e.object;
    if (e.filterFound && e.filterVersion == go.componentsVersion()) return e.filter;
    e.filter = nullptr;
    for (const auto& c : go.components())
        if (!c->destroying())
            if (auto* f = dynamic_cast<const MeshFilter*>(c.get())) {
                e.filter = f;
                break;
            }
    e.filterVersion = go.componentsVersion();
    e.filterFound = true;
    return e.filter;
}

}  // namespace eng
