#pragma once
// The ads debug panel as a window over the game: one button per panel operation ("TestingAds:<Op>"
// in the scene, shown by its operation name) and the panel's mirrored log line. It draws inside
// the window's UI frame; a press is carried out at the start of the next game frame, outside the
// drawing. Closing the window closes the panel, as F9 does.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace app {

class AdsTestPanelWindow : public eng::EngineSystem {
public:
    static constexpr const char* kTitle = "Ads test panel";
    static constexpr const char* kButtonPrefix = "TestingAds:";

    // One button as it was last drawn, in window pixels (y down).
    struct DrawnButton {
        std::string name;  // the scene object's name, "TestingAds:ShowBanner"
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool visible = false;  // inside the panel window, not scrolled or clipped away
    };

    explicit AdsTestPanelWindow(eng::Engine& engine) : engine_(engine) {}

    // Draws the open panel into the current UI-toolkit frame; nothing when the panel is closed.
    void Draw();
    void OnFrameStart() override;

    const std::vector<DrawnButton>& drawnButtons() const { return drawn_; }
    const std::string& drawnLogLine() const { return drawnLog_; }

    // Adds the panel window to a windowed engine and draws it with the window's overlays.
    static AdsTestPanelWindow& Install(eng::Engine& engine);

private:
    eng::Engine& engine_;
    std::vector<DrawnButton> drawn_;
    std::string drawnLog_;
    std::vector<eng::Ref<eng::Button>> pressed_;
    bool closeRequested_ = false;
};

}  // namespace app
