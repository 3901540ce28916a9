#pragma once
// What the renderer draws, listed by the components themselves: mesh renderers, lines, lights,
// emitters, contact shadows, cameras and post-processing volumes join when they are enabled on an
// active object and leave when they are disabled, deactivated or destroyed. A frame then reads
// these lists instead of walking every object and component of both scenes; objects that are
// hidden (a pool's spare cars) cost nothing.
//
// Light choice, camera order, particle blending and draw-order ties all follow the order a walk
// over the scenes meets the components: the active scene's objects, then the persistent scene's,
// each in the order its scene holds them, and an object's components in the order they were
// added. Each list is kept sorted by exactly that, whatever order the components joined in.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class Engine;
class Component;
class GameObject;
class MeshFilter;

class RenderRegistry {
public:
    enum Kind : std::uint8_t { kMeshRenderers, kLines, kLights, kEmitters, kBlobs, kCameras, kPost, kKinds };

    // Where a component stands in the walk: its scene (0 the active one, 1 the persistent one, 2
    // neither: not drawn), its object's place in that scene and its own among the object's.
    struct Key {
        std::uint32_t scene = 0;
        std::uint64_t object = 0, component = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };

    // What a listed component keeps: where it was listed, so that it can leave.
    class Listing {
        friend class RenderRegistry;
        RenderRegistry* registry_ = nullptr;
        Kind kind_ = kKinds;
        Key key_;

    public:
        Listing() = default;
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;
        ~Listing() { Leave(); }
        bool listed() const { return registry_ != nullptr; }
        // Into the current engine's lists (nothing when listed already).
        void Join(Component& component, Kind kind);
        void Leave();
    };

    struct Entry {
        Key key;
        Component* component = nullptr;  // null: left since the lists were last tidied
        GameObject* object = nullptr;     // the component's, kept here so both can be fetched ahead
        Listing* listing = nullptr;
        // Mesh renderers: their object's first mesh filter, found again only when the object's
        // components change.
        const MeshFilter* filter = nullptr;
        std::uint32_t filterVersion = 0;
        bool filterFound = false;
    };

private:
    std::vector<Entry> lists_[kKinds];
    std::size_t holes_[kKinds] = {};
    std::uint64_t moves_ = 0;  // the engine's count of objects moved between scenes, last seen

    void Add(Engine& engine, Component& component, Kind kind, Listing& listing);
    void Remove(Listing& listing);
    // Every key worked out again and the lists sorted by them: objects moved between scenes.
    void Rekey(Engine& engine);

public:
    // The listed components of a kind in walk order. Some would not be met by the walk this frame
    // (see Walked); the span is valid until a component joins or leaves.
    std::span<Entry> Listed(Engine& engine, Kind kind);
    std::size_t size(Kind kind) const { return lists_[kind].size() - holes_[kind]; }

    // Whether the walk over the scenes meets it now: in a drawn scene, its object active and not
    // being destroyed, and (unless `evenDisabled`) itself enabled. The lifecycle hooks keep the
    // lists to active objects; one being destroyed stays until the end of the frame.
    static bool Walked(const Entry& e, bool evenDisabled = false);
    // The mesh filter a mesh renderer's entry draws: its object's first one not being destroyed.
    static const MeshFilter* FilterOf(Entry& e);
};

}  // namespace eng
