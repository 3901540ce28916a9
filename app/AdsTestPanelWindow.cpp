/*
 * Shows the scene's TestingAds object as an ImGui window and turns presses there into clicks on
 * the scene's own buttons. Draw runs from the render system's overlay callback and only notes in
 * pressed_ and closeRequested_ what the user did; OnFrameStart carries both out later. drawn_ and
 * drawnLog_ describe the latest Draw and are emptied at its start, so they stay empty when no
 * panel is found.
 */
#include "app/AdsTestPanelWindow.h"

#include <imgui.h>

#include <exception>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/TestingAds.h"

namespace app {

namespace {
constexpr float kButtonWidth = 270;  // px; two columns fit the operation names
constexpr float kWindowWidth = 2 * kButtonWidth + 40;
constexpr float kMargin = 12;       // px from the window's top-right corner
constexpr float kTextPixels = 17;  // the game's UI font is rasterised large; the panel stays small
}  // namespace

void AdsTestPanelWindow::Draw() {
    drawn_.clear();
    drawnLog_.clear();
    TestingAds* panel = engine_.FindObjectOfType<TestingAds>();
    if (!panel || !ImGui::GetCurrentContext()) return;

    const ImGuiIO& io = ImGui::GetIO();
    // The pivot {1, 0} places the window's top-right corner at this point: on a display 1280 wide,
    // at x 1268, y 12. ImGuiCond_Appearing lets the user move it afterwards.
    ImGui::SetNextWindowPos({io.DisplaySize.x - kMargin, kMargin}, ImGuiCond_Appearing, {1, 0});
    ImGui::SetNextWindowSize({kWindowWidth, 0}, ImGuiCond_Appearing);
    // Equal least and greatest widths fix the width at 580; the height follows the content up to
    // the display height less both margins.
    ImGui::SetNextWindowSizeConstraints({kWindowWidth, 0}, {kWindowWidth, io.DisplaySize.y - 2 * kMargin});
    bool open = true;
    if (ImGui::Begin(kTitle, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        // The scale is relative to the rasterised size, so a 34 px font is drawn at 0.5.
        if (const ImFont* font = ImGui::GetFont(); font && font->FontSize > 0)
            ImGui::SetWindowFontScale(kTextPixels / font->FontSize);
        int column = 0;
        for (eng::Transform* child : panel->transform().children()) {
            eng::GameObject& go = child->gameObject();
            const std::string_view name = go.name();
            auto* button = go.GetComponent<eng::Button>();
            if (!button || !go.activeSelf() || name.rfind(kButtonPrefix, 0) != 0) continue;
            // Only a button that is shown flips the column, so skipped children leave no gap in
            // the grid.
            if (column == 1) ImGui::SameLine();
            const std::string label(name.substr(std::string_view(kButtonPrefix).size()));
            ImGui::BeginDisabled(!button->clickable());
            if (ImGui::Button(label.c_str(), {kButtonWidth, 0})) pressed_.emplace_back(button);
            ImGui::EndDisabled();
            // These calls refer to the last submitted item, so they must come before any other
            // widget.
            const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
            drawn_.push_back({go.name(), lo.x, lo.y, hi.x, hi.y, ImGui::IsItemVisible()});
            column = 1 - column;
        }
        ImGui::Separator();
        if (eng::Text* text = panel->debugText.get()) {
            drawnLog_ = text->text;
            ImGui::PushTextWrapPos(0);
            ImGui::TextUnformatted(drawnLog_.c_str());
            ImGui::PopTextWrapPos();
        }
    }
    // ImGui needs End even when Begin returned false for a collapsed window.
    ImGui::End();
    if (!open) closeRequested_ = true;
}

void AdsTestPanelWindow::OnFrameStart() {
    // Presses from the last drawn frame, as the panel's own buttons would take a click.
    std::vector<eng::Ref<eng::Button>> pressed;
    // Emptying the member before the first click means no press is carried out twice.
    pressed.swap(pressed_);
    for (const eng::Ref<eng::Button>& ref : pressed) {
        eng::Button* button = ref.get();
        if (!button) continue;
        // Caught for each button, so one failing operation does not stop the others.
        try {
            button->Click();
        } catch (const std::exception& ex) {
            eng::Log::error("ads test panel: " + button->gameObject().name() + " failed: " + ex.what());
        }
    }
    if (closeRequested_) {
        closeRequested_ = false;
        // Looked up again, since the panel may have gone since it was drawn or during the clicks
        // above.
        if (TestingAds* panel = engine_.FindObjectOfType<TestingAds>()) panel->gameObject().SetActive(false);
    }
}

AdsTestPanelWindow& AdsTestPanelWindow::Install(eng::Engine& engine) {
    auto& window = engine.AddSystem<AdsTestPanelWindow>(std::make_unique<AdsTestPanelWindow>(engine));
    // The callback holds a reference to the system, which must therefore outlive the subscription.
    if (eng::RenderSystem* rs = eng::RenderSystem::Of(engine)) rs->overlays().Subscribe([&window] { window.Draw(); });
    return window;
}

}  // namespace app
