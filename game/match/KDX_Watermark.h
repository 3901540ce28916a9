#pragma once
// The game's mark in a corner of the screen. The start-up scene makes one each time the scene
// chain runs; the first one stays for the whole run and every later one removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_Watermark : public eng::Component {
public:
    // The watermark that stays, or null before the first one has started.
    static KDX_Watermark* Instance();

    void Start() override;

private:
    static eng::Ref<KDX_Watermark>& instance();
};
