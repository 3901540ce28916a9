#pragma once
// Takes memory collection under manual control: automatic collection goes off on the first frame,
// and each frame asks for a small incremental step, or an immediate collection above the high-water
// mark. Here the requests go to the engine's collector record; the arithmetic is the game's.
#include <cstdint>

#include "engine/core/Component.h"

class GarbageMemoryManager : public eng::Component {
public:
    static constexpr std::int64_t kCollectAfterAllocating = 8 * 1024 * 1024;  // bytes
    static constexpr std::int64_t kHighWater = 128 * 1024 * 1024;             // bytes

    std::int64_t lastFrameMemory = 0;  // bytes in use at the previous frame
    std::int64_t nextCollectAt = 0;    // bytes in use that earn the next incremental step

    void Start() override;
    void Update() override;
};
