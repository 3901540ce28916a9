#pragma once
// What every scene lays over its own UI: the frame-rate readout, shown when the player asks, and
// the watermark.
namespace eng {
class Scene;
}

namespace content {
// A canvas drawn over the scene's own, with the readout in its lower right corner (hidden until
// "ShowFPS" is set).
void AddOverlays(eng::Scene& scene);
// The game's faint mark in the lower left corner; one stays for the whole run (the start-up scene
// makes it).
void AddWatermark(eng::Scene& scene);
}  // namespace content
