#pragma once
// The calls gameplay and menus make for ads and level progress, and the two short dialogs shown
// when a rewarded ad is missing. Reached through AdController's `myAdsFunctions` field.
#include <functional>
#include <string>

#include "engine/core/Engine.h"

class InappReviewManager;
class VaskAnalysisManager;

class MyAdsFunctions : public eng::Component {
public:
    static constexpr float kDialogueSeconds = 10;  // game time a dialog copy stays

    // How one rewarded offer ended.
    enum class RewardOutcome { Given, Skipped, NoAd };

    // The game-facing calls of the live ads facade, or null when there is no facade (a scene
    // opened directly, a test without the ads object): menus and levels call through this.
    static MyAdsFunctions* OfLiveFacade();
    // Runs `call` on them when the facade exists. An exception inside is logged as the engine's
    // boundary logs one, naming `what` was called, and goes no further: analytics never stops a
    // button or a level.
    static void CallLiveGuarded(const char* what, const std::function<void(MyAdsFunctions&)>& call);

    eng::Ref<InappReviewManager> inappReviewManager;
    eng::Ref<VaskAnalysisManager> vaskAnalysisManager;
    eng::PrefabRef internetNotAvailable;  // scene-editor templates
    eng::PrefabRef rewardedAdNotAvailable;

    static MyAdsFunctions* instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void AppOpenAdManagerResumeFromAds();
    void RateUSINAPP();
    void AppOpenLevelWinCounter();
    void ShowBannerAd();
    void HideBannerAd();
    void ShowAdaptiveBannerAd();
    void HideAdaptiveBannerAd();
    void ShowNativeBannerAd();
    void HideNativeBannerAd();
    void ShowAppOpenAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowAdMobInterstitialAd();
    void ModeSelectionAnalytics(int mode);
    void LevelWinAnalytics(int lvl);
    void LevelFailAnalytics(int mode, int lvl, int freelevel);
    void LevelStart(int mode, int lvl, int freelevel);
    void Onpausepressed(int mode, int lvl, int freelevel);
    void backToHome(int mode, int lvl, int freelevel);
    void RewardUser();
    void DontRewardUser();
    void RewardedAdNotAvailable();
    eng::Routine ShowDialogue(eng::PrefabRef dialogue);

    // A rewarded offer with a result: shows a rewarded ad and calls `onOutcome` exactly once, while
    // `owner` lives. One offer runs at a time; asking again meanwhile answers NoAd at once.
    void ShowRewardedAdFor(const eng::Component& owner, std::function<void(RewardOutcome)> onOutcome);
    bool offerPending() const { return static_cast<bool>(pendingOffer_); }

private:
    void Settle(RewardOutcome outcome);
    std::string mainMenuSceneName = "MainMenu";
    std::string gameplaySceneName = "gameplay";
    std::string loadingSceneName = "SplashScene";
    std::string GamePackageName;
    eng::Event<>::Token gaveToken_ = 0, cancelToken_ = 0, noAdToken_ = 0;
    std::function<void(RewardOutcome)> pendingOffer_;
};
