#pragma once
// The graphics level the player picks: 0 low, 1 medium, 2 high (the default). Each level is a
// profile of what the renderer may spend: the resolution of the 3D picture, lights per object,
// the sun's shadow map, how far it draws, particles, clouds, the ground's shading and the bloom
// of an enabled PostProcessing. Switching takes effect on the next drawn frame.
#include <string>
#include <vector>

namespace eng {

struct QualityProfile {
    // Share of the window's width and height the 3D scene is drawn at, then stretched with
    // filtering to the window; the UI is drawn over it at full size. Most of a frame's cost on a
    // slow GPU is shading pixels, so this is the level's largest saving.
    float renderScale = 1;
    // The reduced picture stretched with filtering (soft), or each of its pixels drawn as a block
    // (at half the window's size a clean 2x2 block). The stretch covers every pixel of the
    // window: blocks cost about half as much on a software rasteriser.
    bool smoothUpscale = true;
    int pixelLights = 4;        // per object, the sun counts as one
    int vertexLights = 4;       // further lights lit per vertex, diffuse only
    int shadowMapSize = 2048;   // texels a side; 0: no shadow map (soft blobs under vehicles)
    int shadowTaps = 9;         // filter taps per shadowed pixel (4 or 9)
    float shadowDistance = 70;  // m of view the shadow map covers
    // The ground casts into the shadow map too (a hill's shade on the ground behind it). It is
    // the largest caster and covers the whole map, so it costs as much as all the others.
    bool groundCastsShadows = true;
    float drawDistance = 1500;  // m; the far plane of every camera is clamped to it
    // Share of their reach at which meshes with levels of detail (the ground's tiles) give way to
    // their coarser ones.
    float lodReach = 1;
    float particleBudget = 1;   // share of each emitter's particles that are spawned, 0..1
    bool clouds = true;         // moving clouds in the sky
    bool terrainDetail = true;  // a second texture scale on the ground against visible tiling
    // The ground's colour layers per pixel: 4 textures blended by the splat map (rock laid from
    // the side on walls), 2 the grass and dirt textures over the splat-weighted layer colours,
    // 1 the grass texture's grain over them alone.
    int groundLayers = 4;
    // Rock, bark and paint: 0 flat, 1 relief from their detail texture (bump), 2 also a second,
    // finer scale of it up close.
    int surfaceDetail = 2;
    bool postProcessing = true;  // the bloom and tone map of an enabled PostProcessing
};

class QualitySettings {
public:
    static constexpr int kLow = 0;
    static constexpr int kMedium = 1;
    static constexpr int kHigh = 2;

    static int GetQualityLevel();
    // Clamped to 0..2.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
    // The level named "low", "medium" or "high" (any case) or written as 0..2; -1 for anything else.
    static int LevelFromName(const std::string& name);
    // The profile of the current level, and of any level (clamped).
    static const QualityProfile& profile() { return ProfileOf(GetQualityLevel()); }
    static const QualityProfile& ProfileOf(int level);
    static int pixelLightCount() { return profile().pixelLights; }
    static int vertexLightCount() { return profile().vertexLights; }
    static bool postProcessingAllowed() { return profile().postProcessing; }
    static float renderScale() { return profile().renderScale; }
};

}  // namespace eng
