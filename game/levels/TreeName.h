#pragma once
// On a tow anchor: pointing at it names it. Nothing reads the name yet; it helps when laying out
// a level's anchors.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HookStart;

class TreeName : public eng::Component {
public:
    std::string targetTree;

    void Start() override;
    // The pointer moved onto the anchor's collider.
    void OnMouseEnter();

    HookStart* hook() const { return TarTree.get(); }

private:
    eng::Ref<HookStart> TarTree;
};
