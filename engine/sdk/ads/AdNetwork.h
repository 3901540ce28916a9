#pragma once
// The simulated ad network. Loads answer after the configured latency with an ad or an error;
// shows run the configured viewer (headless) or a front end's ad screen. Every completion and
// every ad event is delivered on the main thread at the start of a later frame than the call that
// caused it, never inside that call. Everything asked and answered is recorded for tests.
//
// Ad objects belong to the game (std::shared_ptr); the network only keeps weak links, so an ad
// the game let go of, or destroyed, gets no further events. Game callbacks that capture a
// component should be wrapped with `ads::Guarded(component, fn)`, which drops the call once the
// component is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/sdk/NextFrameQueue.h"
#include "engine/sdk/ads/AdNetworkConfig.h"
#include "engine/sdk/ads/AdTypes.h"

namespace eng::ads {

class AdNetwork;
class FullScreenAd;

// Wraps a callback so that it runs only while `owner` lives.
template <class F>
auto Guarded(const Component& owner, F fn) {
    return [life = owner.lifeBlock(), fn = std::move(fn)](auto&&... args) {
        if (life->alive) fn(std::forward<decltype(args)>(args)...);
    };
}

// One full-screen ad on screen. The headless viewer or a front end drives it: EarnReward when the
// countdown of a rewarded ad ends, Close when the player presses the close button.
class AdScreen {
private:
    friend class AdNetwork;
    std::shared_ptr<FullScreenAd> ad_;  // the platform holds the ad while it is on screen
    std::weak_ptr<struct NetworkState> state_;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unit_;
    bool rewarded_ = false;
    double length_ = 0;
    double openedAt_ = 0;
    bool rewardEarned_ = false;
    bool closed_ = false;

public:
    AdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    bool rewarded() const { return rewarded_; }
    double length() const { return length_; }      // s of the countdown
    double openedAt() const { return openedAt_; }  // engine real time
    bool rewardEarned() const { return rewardEarned_; }
    bool closed() const { return closed_; }

    void EarnReward();  // once; a second call does nothing (the config's repeat switch aside)
    void Close();       // once
};

// Implemented by a front end that draws ad screens (a countdown, then a close button). Without
// one, the config's viewer model decides what happens.
class AdScreenPresenter {
public:
    virtual ~AdScreenPresenter() = default;
    virtual void Present(const std::shared_ptr<AdScreen>& screen) = 0;
};

// Events every full-screen ad raises.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    Event<const AdValue&> onPaid;
    Event<> onImpression;
    Event<> onClicked;
    Event<> onOpened;
    Event<> onClosed;
    Event<const AdError&> onFailedToOpen;

private:
    friend class AdNetwork;
    friend class AdScreen;
    AdFormat format_;
    std::string unit_;
    ResponseInfo response_;
    std::weak_ptr<struct NetworkState> state_;
    std::function<void(const Reward&)> onReward_;
    bool destroyed_ = false;
    bool released_ = false;
    bool shown_ = false;
    int showsInFlight_ = 0;  // shows whose closing or failure event has not arrived yet

public:
    virtual ~FullScreenAd();

    AdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    const ResponseInfo& responseInfo() const { return response_; }
    // Loaded, not yet shown (a show that failed to open counts) and not destroyed.
    bool CanShow() const { return !destroyed_ && !shown_; }
    bool destroyed() const { return destroyed_; }
    // An ad destroyed while on screen finishes that show (its events still arrive), then is gone.
    void Destroy();

protected:
    FullScreenAd(AdFormat format, std::string unit);
    void ShowInternal(std::function<void(const Reward&)> onReward);

private:
    void Release();
    bool Deliverable() const { return !destroyed_ || showsInFlight_ > 0; }
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    void Show() { ShowInternal(nullptr); }
    explicit InterstitialAd(std::string unit) : FullScreenAd(AdFormat::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    void Show(std::function<void(const Reward&)> onReward) { ShowInternal(std::move(onReward)); }
    explicit RewardedAd(std::string unit) : FullScreenAd(AdFormat::Rewarded, std::move(unit)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    void Show(std::function<void(const Reward&)> onReward) { ShowInternal(std::move(onReward)); }
    explicit RewardedInterstitialAd(std::string unit)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(unit)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback done);
    void Show() { ShowInternal(nullptr); }
    explicit AppOpenAd(std::string unit) : FullScreenAd(AdFormat::AppOpen, std::move(unit)) {}
};

// A banner at a screen anchor. Shown once loaded; Hide and Show toggle it; Destroy ends it.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    Event<> onLoaded;
    Event<const LoadAdError&> onLoadFailed;
    Event<> onOpened;
    Event<const AdValue&> onPaid;

private:
    friend class AdNetwork;
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    std::weak_ptr<struct NetworkState> state_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool released_ = false;

public:
    static std::shared_ptr<BannerView> Create(const std::string& unit, AdSize size, AdPosition position);
    ~BannerView();

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& unit() const { return unit_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

    BannerView(std::string unit, AdSize size, AdPosition position);

private:
    void Release();
};

// One line of the network's record.
struct NetworkRecord {
    std::int64_t frame = 0;
    std::string what;  // "initialize", "load", "loaded", "load-failed", "show", "opened", "reward",
                       // "closed", "failed-to-open", "banner-show", "banner-hide", "destroy", ...
    AdFormat format = AdFormat::Banner;
    std::string unit;
    std::string detail;
};

// Shared between the network and the ad objects, which may outlive the engine in a test.
struct NetworkState {
    AdNetwork* network = nullptr;
    int live[5] = {0, 0, 0, 0, 0};  // ad objects per format that are neither destroyed nor freed
    int maxLive[5] = {0, 0, 0, 0, 0};
};

class AdNetwork : public EngineSystem {
public:
    static constexpr const char* kConfigFile = "ads/network.json";  // under the content folder

private:
    friend class FullScreenAd;
    friend class AdScreen;
    friend class BannerView;
    AdNetworkConfig config_;
    std::shared_ptr<NetworkState> state_;
    std::mt19937_64 random_;
    NextFrameQueue pending_{"an ad network callback"};
    std::vector<NetworkRecord> record_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::shared_ptr<AdScreen> screen_;
    AdScreenPresenter* presenter_ = nullptr;
    RequestConfiguration requestConfiguration_;
    bool pauseOnFullScreen_ = false;
    bool eventsOnMainThread_ = false;
    int responseCounter_ = 0;

public:
    explicit AdNetwork(AdNetworkConfig config, std::uint64_t seed = 1);
    ~AdNetwork() override;

    // The current engine's network, created on first use from the content folder's config.
    static AdNetwork& Get();
    // Puts a network with this config into the engine (replacing the config of one already there).
    static AdNetwork& Install(Engine& engine, AdNetworkConfig config);

    AdNetworkConfig& config() { return config_; }

    // ---- start-up
    static void Initialize(std::function<void(const InitializationStatus*)> done);
    static void SetPauseAppDuringFullScreenAds(bool on);
    static void SetDeliverEventsOnMainThread(bool on);
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    bool pauseOnFullScreen() const { return pauseOnFullScreen_; }
    bool eventsOnMainThread() const { return eventsOnMainThread_; }

    // ---- front-end hooks
    void SetPresenter(AdScreenPresenter* presenter) { presenter_ = presenter; }
    // The banners the window draws: loaded, visible and not destroyed.
    std::vector<std::shared_ptr<BannerView>> VisibleBanners() const;
    std::shared_ptr<AdScreen> currentScreen() const { return screen_; }

    // ---- record, for tests
    const std::vector<NetworkRecord>& record() const { return record_; }
    // Units asked for by each load of that format, in order.
    std::vector<std::string> Loads(AdFormat format) const;
    int Count(std::string_view what, AdFormat format) const;
    int Count(std::string_view what) const;
    int pendingCount() const { return int(pending_.size()); }
    int liveAds(AdFormat format) const { return state_->live[int(format)]; }
    int maxLiveAds(AdFormat format) const { return state_->maxLive[int(format)]; }
    bool showing() const { return screen_ != nullptr; }

    // Queues `fn` for the start of a later frame, at least `delay` seconds of real time from now.
    void Post(std::function<void()> fn, double delay = 0);
    void Note(std::string what, AdFormat format, std::string unit, std::string detail = {});
    // No connection: the config says so, or the device profile reports no reachability.
    bool Offline() const;
    double Roll();  // 0..1 from the network's own generator (the game's stream stays untouched)
    double Latency(const UnitBehaviour& b);

    void OnFrameStart() override;

    // The load of every full-screen kind.
    template <class T>
    static void LoadFullScreen(AdFormat format, const std::string& unit,
                               std::function<void(std::shared_ptr<T>, const LoadAdError*)> done);

private:
    void Show(FullScreenAd& ad);
    void Reward(AdScreen& screen);
    void CloseScreen(AdScreen& screen);
    void RunViewer();
    void SetAppPaused(bool paused);
};

}  // namespace eng::ads
