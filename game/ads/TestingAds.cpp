/*
 * Lets a tester drive the ads by hand: each button runs one operation, and the newest log message
 * appears in a text. Operations reach the ads facade through WithFacade, except that the rewarded
 * show goes to the tier manager directly. The log subscription lasts while the panel is enabled.
 * InstallTestingAdsPanel creates the root, the text and the buttons, and links each button to a
 * member function through a table.
 */
#include "game/ads/TestingAds.h"

#include <utility>
#include <vector>

#include "engine/sdk/ads/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdController.h"
#include "game/ads/ThreeTierManager.h"

using AdType = AdKinds::AdType;
using BannerAdTypes = AdKinds::BannerAdTypes;

namespace {
// Without a facade the operation is skipped, so the buttons do nothing in a scene that has no ads.
template <class F>
void WithFacade(F&& f) {
    if (AdController* c = AdController::instance()) f(*c);
}
}  // namespace

void TestingAds::OnEnable() {
    if (eng::Text* t = debugText.get())
        if (auto* rt = t->GetComponent<eng::RectTransform>()) textSize = rt->sizeDelta;
    // OnDisable hands this token back; a panel that stayed subscribed would get each message once
    // more after every enable.
    logToken_ = eng::Log::messageLogged().Subscribe(
        eng::ads::Guarded(*this, [this](const eng::LogMessage& m) { ShowLogsOnText(m); }));
}

void TestingAds::OnDisable() {
    eng::Log::messageLogged().Unsubscribe(logToken_);
}

void TestingAds::ShowBanner() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::BANNER, false); });
}
void TestingAds::HideBanner() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::BANNER); });
}
void TestingAds::DestroyBanner() {
    WithFacade([](AdController& c) { c.DestroyBannerAd(BannerAdTypes::BANNER); });
}
void TestingAds::ShowAdaptiveBanner() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::ADAPTIVE, false); });
}
void TestingAds::HideAdaptiveBanner() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::ADAPTIVE); });
}
void TestingAds::DestroyAdaptiveBanner() {
    WithFacade([](AdController& c) { c.DestroyBannerAd(BannerAdTypes::ADAPTIVE); });
}
void TestingAds::ShowNativeBanner() {
    WithFacade([](AdController& c) { c.ShowBannerAd(BannerAdTypes::NATIVE, false); });
}
void TestingAds::HideNativeBanner() {
    WithFacade([](AdController& c) { c.HideBannerAd(BannerAdTypes::NATIVE); });
}
void TestingAds::DestroyNativeBanner() {
    WithFacade([](AdController& c) { c.DestroyBannerAd(BannerAdTypes::NATIVE); });
}
// Request operations only ask for a load; showing the result takes the matching Show operation.
void TestingAds::RequestStaticAd() {
    WithFacade([](AdController& c) { c.LoadAd(AdType::STATIC); });
}
void TestingAds::ShowStaticAd() {
    WithFacade([](AdController& c) { c.ShowAd(AdType::STATIC); });
}
void TestingAds::RequestInterstitilAd() {
    WithFacade([](AdController& c) { c.LoadAd(AdType::INTERSTITIAL); });
}
void TestingAds::ShowInterstitilAd() {
    WithFacade([](AdController& c) { c.ShowAd(AdType::INTERSTITIAL); });
}
void TestingAds::RequestRewardedAd() {
    WithFacade([](AdController& c) { c.LoadAd(AdType::REWARDED); });
}
void TestingAds::ShowRewardedAd() {
    // The tier manager reports reward outcomes through AdController, so without one the show is
    // not started.
    if (!AdController::instance()) return;
    eng::Log::info("-------- Rewarded Ad Show Call Test Canvas --------");
    if (ThreeTierManager* m = ThreeTierManager::Instance()) m->showAd(ThreeTierAd::REWARDED);
}
void TestingAds::RequestRewardedInterstitialAd() {
    WithFacade([](AdController& c) { c.LoadAd(AdType::REWARDED_INTERSTITIAL); });
}
void TestingAds::ShowRewardedInterstitialAd() {
    WithFacade([](AdController& c) { c.ShowAd(AdType::REWARDED_INTERSTITIAL); });
}
void TestingAds::ShowRateUs() {
    WithFacade([](AdController& c) { c.PromptRateMenu(false); });
}
void TestingAds::CheckAndShowRewardedAd() {
    eng::Log::info("========== No Rewarded Ad Available ==========");
}

// Replaces the text, so one message is visible at a time. Do not log from here: the method runs on
// the log event, and a new message would call it again.
void TestingAds::ShowLogsOnText(const eng::LogMessage& message) {
    if (eng::Text* t = debugText.get()) t->text = "\n======================================\n" + message.text;
}

// Does not look for an existing panel, so a second call builds a second one. The returned
// reference is to a component of the new root object.
TestingAds& InstallTestingAdsPanel(eng::Scene& scene) {
    eng::GameObject& root = scene.CreateGameObject("TestingAds");
    TestingAds& panel = root.AddComponent<TestingAds>();
    eng::GameObject& text = scene.CreateGameObject("debugText");
    text.transform().SetParent(&root.transform(), false);
    panel.debugText = &text.AddComponent<eng::Text>();
    // Each row pairs a button name with the member function it runs; a new operation needs a row
    // here to get a button.
    const std::vector<std::pair<const char*, void (TestingAds::*)()>> buttons = {
        {"ShowBanner", &TestingAds::ShowBanner},
        {"HideBanner", &TestingAds::HideBanner},
        {"DestroyBanner", &TestingAds::DestroyBanner},
        {"ShowAdaptiveBanner", &TestingAds::ShowAdaptiveBanner},
        {"HideAdaptiveBanner", &TestingAds::HideAdaptiveBanner},
        {"DestroyAdaptiveBanner", &TestingAds::DestroyAdaptiveBanner},
        {"ShowNativeBanner", &TestingAds::ShowNativeBanner},
        {"HideNativeBanner", &TestingAds::HideNativeBanner},
        {"DestroyNativeBanner", &TestingAds::DestroyNativeBanner},
        {"ShowIdleNativeBanner", &TestingAds::ShowIdleNativeBanner},
        {"HideIdleNativeBanner", &TestingAds::HideIdleNativeBanner},
        {"RequestStaticAd", &TestingAds::RequestStaticAd},
        {"ShowStaticAd", &TestingAds::ShowStaticAd},
        {"RequestInterstitilAd", &TestingAds::RequestInterstitilAd},
        {"ShowInterstitilAd", &TestingAds::ShowInterstitilAd},
        {"RequestRewardedAd", &TestingAds::RequestRewardedAd},
        {"ShowRewardedAd", &TestingAds::ShowRewardedAd},
        {"RequestRewardedInterstitialAd", &TestingAds::RequestRewardedInterstitialAd},
        {"ShowRewardedInterstitialAd", &TestingAds::ShowRewardedInterstitialAd},
        {"ShowRateUs", &TestingAds::ShowRateUs},
        {"CheckAndShowRewardedAd", &TestingAds::CheckAndShowRewardedAd},
    };
    // The click handlers copy this Ref instead of the panel's address and test it on each click,
    // so a click after the panel is gone does nothing.
    eng::Ref<TestingAds> ref = &panel;
    for (const auto& [name, op] : buttons) {
        eng::GameObject& b = scene.CreateGameObject(std::string("TestingAds:") + name);
        b.transform().SetParent(&root.transform(), false);
        // The init-capture gives the lambda its own copy of the member pointer, since a structured
        // binding cannot be captured by plain name before C++20.
        b.AddComponent<eng::Button>().onClick.Subscribe([ref, op = op] {
            if (TestingAds* p = ref.get()) (p->*op)();
        });
    }
    // Only the root is marked; the text and the buttons are its children and stay with it.
    eng::DontDestroyOnLoad(root);
    return panel;
}
