#pragma once
// What one drawn frame asked of the graphics driver, counted where the GL calls are made: the
// figures that carry over from the software rasteriser here to a phone's GPU. A state change is
// one call that changes what the next draw sees (program, vertex input, texture, target,
// viewport, a blend, depth or cull switch); calls that would set what is already set are skipped
// and not counted.
#include <cstdint>

namespace eng {

struct RenderStats {
    int drawCalls = 0;             // every draw the frame issued: shadow map, scene, sky, UI, post
    int stateChanges = 0;          // see above
    std::int64_t triangles = 0;    // submitted, instances counted, before clipping
    int instances = 0;             // mesh instances drawn through instanced draws
    std::int64_t bufferBytes = 0;  // vertex, index and instance data uploaded this frame
    double cpuMs = 0;              // the renderer's own work: culling, sorting, batching, packing
    double driverMs = 0;           // time spent inside GL calls (the driver's share of the frame)
};

}  // namespace eng
