#pragma once
// What the player sees of the ad SDKs in a window: the full-screen ad with its countdown and
// close button. The consent dialog and the banner layer live next to it (AdScreensConsent.h,
// AdScreensBanners.h). Each presenter sits on its own top canvas in the persistent scene.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/sdk/ads/AdNetwork.h"

namespace eng {
class Text;
}

// A dark full-screen panel: the ad's label, a countdown and, when it ends, "AdClose".
class AdScreenView : public eng::Component, public eng::ads::AdScreenPresenter {
public:
    static constexpr int kSortingOrder = 30000;

    void Present(const std::shared_ptr<eng::ads::AdScreen>& screen) override;
    void Update() override;
    void OnDestroy() override;
    // The close button: hides the screen and closes the ad.
    void Close();

    bool showing() const { return static_cast<bool>(screen_); }

    eng::Text* label = nullptr;
    eng::Text* countdown = nullptr;
    eng::GameObject* panel = nullptr;
    eng::GameObject* closeButton = nullptr;

private:
    void Hide();
    std::shared_ptr<eng::ads::AdScreen> screen_;
    double shownAt_ = 0;
};

// Builds the ad screen, the banner layer and (when asked) the consent dialog as persistent objects
// and hands them to the SDKs. Safe to call again: it does nothing for the ones that exist.
void InstallAdScreens(eng::Scene& scene, bool withConsentDialog = true);
// Only when the game has a window, and then with the consent dialog: the player answers it there.
// Headless the network's viewer model and the consent config's answer stand in for the player.
void InstallAdScreensIfWindowed(eng::Scene& scene);
