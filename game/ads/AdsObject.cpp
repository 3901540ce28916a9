/*
 * Assembles the ads objects, wires their references and registers the dialog templates they use.
 * InstallAdsObject registers the templates first, then builds the main object piece by piece and
 * hands the call layer its dialogs, review manager and analytics. Separate objects follow for the
 * SDK start-up, the app-open ads and the consent flow. Two small components defined here start the
 * controller and toggle the debug panel. The order in which components are added matters, because
 * start-up relies on it.
 */
#include "game/ads/AdsObject.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdmobInitlizationManager.h"
#include "game/ads/AppOpenAdLauncher.h"
#include "game/ads/GoogleAppTracking.h"
#include "game/ads/InappReviewManager.h"
#include "game/ads/MyAdsFunctions.h"
#include "game/ads/NativeAndroidRateDialogListener.h"
#include "game/ads/PluginCallbacksTest.h"
#include "game/ads/TestingAds.h"
#include "game/ads/ThreeTierManager.h"
#include "game/analytics/AdsObjectSetup.h"
#include "game/analytics/VaskAnalysisManager.h"

namespace {

constexpr int kStarCount = 5;

// The host event of StartAdController: the ads object's first frame.
class AdsObjectStart : public eng::Component {
public:
    // The isLive test skips a controller that is not the live one, such as a duplicate built when
    // the start-up scene runs again, so the ad chain is not started for it.
    void Start() override {
        if (AdController* c = GetComponent<AdController>(); c && c->isLive()) c->StartAdController();
    }
};

// Kept per engine and read by InstallAdsObject, so it has to be set before the ads object is
// built.
eng::PerEngine<bool> g_testPanelAtStart;

// F9 opens and closes the ads debug panel.
class AdsTestPanelKey : public eng::Component {
public:
    static constexpr const char* kKey = "f9";
    void Update() override {
        if (!eng::Input::GetKeyDown(kKey)) return;
        // The search includes inactive objects, so a panel closed by an earlier press is found and
        // reopened instead of a second one being built. Without a panel, one is built in the
        // active scene.
        if (TestingAds* panel = eng::FindObjectOfType<TestingAds>(true))
            panel->gameObject().SetActive(!panel->gameObject().activeSelf());
        else
            InstallTestingAdsPanel(eng::SceneManager::GetActiveScene());
    }
};

// Fills a rating dialog template; the landscape and portrait dialogs share it. The listener is
// added first and its sprites are set before the loop, because the star images take passiveStar as
// they are created. Click handlers hold a Ref to the listener and test it before use, so a click
// after the listener is gone does nothing.
void BuildRateDialog(eng::GameObject& root) {
    auto& listener = root.AddComponent<NativeAndroidRateDialogListener>();
    listener.passiveStar = eng::MakeSprite("StarPassive", eng::SpriteShape::Rectangle, {0.4f, 0.4f, 0.4f, 1});
    listener.activeStar = eng::MakeSprite("StarActive", eng::SpriteShape::Rectangle, {1, 0.8f, 0.1f, 1});
    eng::Scene& scene = root.scene();
    auto child = [&](const std::string& name) -> eng::GameObject& {
        eng::GameObject& go = scene.CreateGameObject(name);
        go.transform().SetParent(&root.transform(), false);
        return go;
    };
    listener.title = &child("title").AddComponent<eng::Text>();
    eng::Ref<NativeAndroidRateDialogListener> ref = &listener;
    for (int i = 0; i < kStarCount; ++i) {
        // The stars are named "0" to "4" and go into listener.stars in that order, so a star's
        // name matches its index in the list.
        eng::GameObject& star = child(std::to_string(i));
        auto& img = star.AddComponent<eng::Image>();
        img.sprite = listener.passiveStar;
        listener.stars.emplace_back(&img);
        eng::Ref<eng::GameObject> starRef = &star;
        // The handler passes the clicked star's own object, which is how the shared starsClicked
        // method can tell the five buttons apart.
        star.AddComponent<eng::Button>().onClick.Subscribe([ref, starRef] {
            if (ref && starRef) ref->starsClicked(*starRef);
        });
    }
    eng::GameObject& panel = child("finalPanel");
    // The closing panel starts hidden, unlike the stars and the two buttons.
    panel.SetActive(false);
    listener.finalPanel = &panel;
    auto& rate = child("rateInStoreClicked").AddComponent<eng::Button>();
    rate.onClick.Subscribe([ref] {
        if (ref) ref->rateInStoreClicked();
    });
    listener.rateButton = &rate;
    auto& later = child("laterBtnClicked").AddComponent<eng::Button>();
    later.onClick.Subscribe([ref] {
        if (ref) ref->laterBtnClicked();
    });
    listener.exitButton = &later;
}

void BuildNotice(eng::GameObject& root, const char* message) {
    root.AddComponent<eng::Text>().text = message;
}

}  // namespace

void SetAdsTestPanelAtStart(bool on) {
    g_testPanelAtStart.get() = on;
}

void RegisterAdsPrefabs(eng::Engine& engine) {
    // The landscape dialog stands for the whole set: all four templates are registered together,
    // so finding this one means the rest exist and a second call changes nothing.
    if (engine.FindPrefab(PluginCallbacksTest::kLandscapeDialog)) return;
    engine.RegisterPrefab(eng::MakePrefab(PluginCallbacksTest::kLandscapeDialog, BuildRateDialog));
    engine.RegisterPrefab(eng::MakePrefab(PluginCallbacksTest::kPortraitDialog, BuildRateDialog));
    engine.RegisterPrefab(eng::MakePrefab("rewardedAdNotAvailable", [](eng::GameObject& r) {
        BuildNotice(r, "Ad Not Available. Please try again later.");
    }));
    engine.RegisterPrefab(eng::MakePrefab("internetNotAvailable", [](eng::GameObject& r) {
        BuildNotice(r, "Internet Not Available. Check your connection.");
    }));
}

AdController& InstallAdsObject(eng::Scene& scene, AdsObjectOptions options) {
    eng::Engine& engine = eng::Engine::Current();
    // Must come before the FindPrefab calls below, which look up the two notice dialogs by name.
    RegisterAdsPrefabs(engine);

    eng::GameObject& ads = scene.CreateGameObject("AdsManager");
    AdController& facade = ads.AddComponent<AdController>();
    // Added ahead of the analytics pieces, so that StartAdController runs before the analytics
    // manager's own Start.
    ads.AddComponent<AdsObjectStart>();
    ads.AddComponent<AdsTestPanelKey>();
    MyAdsFunctions& calls = ads.AddComponent<MyAdsFunctions>();
    calls.internetNotAvailable = engine.FindPrefab("internetNotAvailable");
    calls.rewardedAdNotAvailable = engine.FindPrefab("rewardedAdNotAvailable");
    facade.myAdsFunctions = &calls;
    ads.AddComponent<ThreeTierManager>();
    InappReviewManager& review = ads.AddComponent<InappReviewManager>();
    calls.inappReviewManager = &review;
    ads.AddComponent<PluginCallbacksTest>();
    DeviceAnalyticsPieces pieces = AddDeviceAndAnalytics(ads);
    // The analysis manager does not exist until the call above has added it, so this reference is
    // wired last.
    calls.vaskAnalysisManager = pieces.analysis;

    scene.CreateGameObject("AdmobInitlizationManager").AddComponent<AdmobInitlizationManager>();
    scene.CreateGameObject("AppOpenAdLauncher").AddComponent<VaskAdmobOpenAds::AppOpenAdLauncher>();
    scene.CreateGameObject("GoogleAppTracking").AddComponent<GpAppTrackingg::GoogleAppTracking>();
    // Either the option or the start flag asks for the panel. The search, which includes inactive
    // objects, prevents a second panel when one is already there, even if it is closed.
    if ((options.testPanel || g_testPanelAtStart.get()) && !eng::FindObjectOfType<TestingAds>(true))
        InstallTestingAdsPanel(scene);
    InstallAdScreensIfWindowed(scene);
    return facade;
}
