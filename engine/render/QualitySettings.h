#pragma once
// The graphics level the player picks: 0 low, 1 medium, 2 high (the default). Low draws fewer
// lights per object and no post-processing; high allows the bloom of an enabled PostProcessing.
#include <string>
#include <vector>

namespace eng {

class QualitySettings {
public:
    static constexpr int kLow = 0;
    static constexpr int kMedium = 1;
    static constexpr int kHigh = 2;

    static int GetQualityLevel();
    // Clamped to 0..2.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
    // Per-pixel lights each object may get at the current level (the sun counts as one).
    static int pixelLightCount();
    // Lights past the pixel ones, lit per vertex (diffuse only).
    static int vertexLightCount();
    static bool postProcessingAllowed() { return GetQualityLevel() >= kHigh; }
};

}  // namespace eng
