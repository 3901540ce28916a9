/*
 * Simulates an ad network by deciding each outcome from the config and a seeded generator when a
 * load or show is requested, then queueing the answer. OnFrameStart drives everything: it runs the
 * due callbacks, then lets the headless viewer act on the open screen. A full-screen ad goes from
 * LoadFullScreen to the game, back through Show into an AdScreen, and ends in a queued close or
 * failure event. Ads and banners reach the network through a weak link to NetworkState, which also
 * holds the live counts, so they stay usable after the network is gone.
 */
#include "engine/sdk/ads/AdNetwork.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/DeviceProfile.h"

namespace eng::ads {

// ---------------------------------------------------------------- text forms

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
    }
    // Reached only by a value outside the enum. With no default case, compilers can still warn
    // when a new format is not handled above.
    return "?";
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    return "?";
}

const char* AdapterStateName(AdapterState state) {
    return state == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string ResponseInfo::ToString() const {
    return "{ \"ResponseId\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\" }";
}

std::string AdError::ToString() const {
    return "{ \"Code\": " + std::to_string(code) + ", \"Domain\": \"" + domain + "\", \"Message\": \"" +
           message + "\" }";
}

std::string LoadAdError::ToString() const {
    // The response is inserted without quotes because its own ToString already yields a braced
    // object, which nests here as a value.
    return "{ \"Code\": " + std::to_string(code) + ", \"Domain\": \"" + domain + "\", \"Message\": \"" +
           message + "\", \"Response\": " + response.ToString() + " }";
}

std::string AdValue::ToString() const {
    // The amount stays in micros: a value of 5000 in USD gives "5000 USD", with no conversion to
    // whole units.
    return std::to_string(valueMicros) + " " + currencyCode;
}

// ---------------------------------------------------------------- the network

namespace {
// Adjusts the live count and keeps its peak. Going from 2 to 3 lifts a peak of 2 to 3, and the
// later -1 leaves the peak at 3. The format is used directly as an index, so a sixth format needs
// larger arrays in NetworkState. Once the state is gone the call does nothing.
void Track(const std::weak_ptr<NetworkState>& weak, AdFormat format, int delta) {
    if (auto state = weak.lock()) {
        int& n = state->live[int(format)];
        n += delta;
        state->maxLive[int(format)] = std::max(state->maxLive[int(format)], n);
    }
}
// Gives null once the network is being destroyed or is gone. The raw pointer does not keep the
// network alive, so callers use it at once or capture it only in callbacks held by that network's
// own queue.
AdNetwork* NetworkOf(const std::weak_ptr<NetworkState>& weak) {
    auto state = weak.lock();
    return state ? state->network : nullptr;
}
}  // namespace

// The seed is mixed with a constant so that this generator does not repeat the sequence of another
// one started from the same engine seed.
AdNetwork::AdNetwork(AdNetworkConfig config, std::uint64_t seed)
    : config_(std::move(config)), state_(std::make_shared<NetworkState>()), random_(seed ^ 0xad5eedull) {
    state_->network = this;
}

AdNetwork::~AdNetwork() {
    // Members are destroyed after this body, and state_ outlasts pending_ and screen_ because it
    // is declared before them. Ads freed with those two can still lower their live count, but they
    // find no network to call.
    state_->network = nullptr;
}

// A missing file gives the built-in defaults without a log line, while a file that exists but
// cannot be read or parsed goes through FromFile, which logs an error and falls back to the same
// defaults.
AdNetwork& AdNetwork::Get() {
    Engine& engine = Engine::Current();
    if (auto* net = engine.GetSystem<AdNetwork>()) return *net;
    std::filesystem::path file = engine.config().contentDir / kConfigFile;
    AdNetworkConfig config =
        std::filesystem::exists(file) ? AdNetworkConfig::FromFile(file) : AdNetworkConfig{};
    return engine.AddSystem(std::make_unique<AdNetwork>(std::move(config), engine.config().seed));
}

// On a network that already exists only the config changes. Its record, queued callbacks, live
// counts and generator position carry over, so loads already in the queue still answer with the
// outcome drawn under the old config.
AdNetwork& AdNetwork::Install(Engine& engine, AdNetworkConfig config) {
    if (auto* net = engine.GetSystem<AdNetwork>()) {
        net->config_ = std::move(config);
        return *net;
    }
    return engine.AddSystem(std::make_unique<AdNetwork>(std::move(config), engine.config().seed));
}

void AdNetwork::Post(std::function<void()> fn, double delay) {
    pending_.Post(std::move(fn), delay);
}

void AdNetwork::Note(std::string what, AdFormat format, std::string unit, std::string detail) {
    record_.push_back(NetworkRecord{Engine::Current().time().frameCount, std::move(what), format,
                                    std::move(unit), std::move(detail)});
}

bool AdNetwork::Offline() const {
    return config_.offline || DeviceProfile::internetReachability() == NetworkReachability::NotReachable;
}

double AdNetwork::Roll() {
    // The range excludes 1, so a test of the form Roll() < rate never passes for rate 0 and always
    // passes for rate 1.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

double AdNetwork::Latency(const UnitBehaviour& b) {
    // A fixed latency draws nothing from the generator. Turning it into a real range therefore
    // shifts every later roll of a seeded run.
    if (b.latencyMax <= b.latencyMin) return b.latencyMin;
    return std::uniform_real_distribution<double>(b.latencyMin, b.latencyMax)(random_);
}

std::vector<std::string> AdNetwork::Loads(AdFormat format) const {
    std::vector<std::string> out;
    for (const auto& r : record_)
        if (r.what == "load" && r.format == format) out.push_back(r.unit);
    return out;
}

int AdNetwork::Count(std::string_view what, AdFormat format) const {
    return int(std::count_if(record_.begin(), record_.end(),
                             [&](const NetworkRecord& r) { return r.what == what && r.format == format; }));
}

int AdNetwork::Count(std::string_view what) const {
    return int(std::count_if(record_.begin(), record_.end(),
                             [&](const NetworkRecord& r) { return r.what == what; }));
}

std::vector<std::shared_ptr<BannerView>> AdNetwork::VisibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : banners_)
        if (auto b = weak.lock(); b && b->loaded() && b->visible()) out.push_back(b);
    return out;
}

// The order matters: an ad opened by a callback in this pass is already visible to the viewer in
// the same frame. With an ad length of 0 it is opened and marked closed in one frame, and the
// close event follows in a later one.
void AdNetwork::OnFrameStart() {
    pending_.RunDue(Engine::Current().time());
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    RunViewer();
}

// ---------------------------------------------------------------- start-up

void AdNetwork::Initialize(std::function<void(const InitializationStatus*)> done) {
    AdNetwork& net = Get();
    net.Note("initialize", AdFormat::Banner, "");
    net.Post(
        [&net, done = std::move(done)] {
            if (net.config_.initFails) {
                net.Note("initialized", AdFormat::Banner, "", "failed");
                // A null status is how the game learns that start-up failed.
                if (done) done(nullptr);
                return;
            }
            InitializationStatus status;
            for (const auto& [name, ready] : net.config_.adapters)
                status.adapters[name] = AdapterStatus{ready ? AdapterState::Ready : AdapterState::NotReady,
                                                      ready ? "Ready" : "Timed out", ready ? 120 : 0};
            net.Note("initialized", AdFormat::Banner, "", "ok");
            // The status is a local of this callback, so the receiver must copy what it wants to
            // keep.
            if (done) done(&status);
        },
        net.config_.initLatency);
}

void AdNetwork::SetPauseAppDuringFullScreenAds(bool on) {
    Get().pauseOnFullScreen_ = on;
}

void AdNetwork::SetDeliverEventsOnMainThread(bool on) {
    // Always true here: the simulation has no other thread. Recorded for the game's contract.
    Get().eventsOnMainThread_ = on;
}

void AdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    AdNetwork& net = Get();
    net.requestConfiguration_ = configuration;
    net.Note("request-configuration", AdFormat::Banner, "",
             std::to_string(configuration.testDeviceIds.size()));
}

// ---------------------------------------------------------------- full-screen ads

template <class T>
void AdNetwork::LoadFullScreen(AdFormat format, const std::string& unit,
                               std::function<void(std::shared_ptr<T>, const LoadAdError*)> done) {
    // The outcome and the delay are both fixed here, at the request, so going offline while a load
    // waits does not change its answer. Being offline skips the fill roll but not the latency
    // draw. Only values are captured from the behaviour, because the reference into the config may
    // not survive until the callback runs.
    AdNetwork& net = Get();
    net.Note("load", format, unit);
    const UnitBehaviour& b = net.config_.ForUnit(unit);
    const bool offline = net.Offline();
    const bool filled = !offline && net.Roll() < b.fillRate;
    const double delay = net.Latency(b);
    net.Post(
        [&net, format, unit, filled, offline, done = std::move(done)] {
            // Failed loads take a number too, so ids follow the order of answers, not of requests:
            // a quick load requested second can become sim-1.
            const std::string responseId = "sim-" + std::to_string(++net.responseCounter_);
            if (!filled) {
                LoadAdError err;
                err.code = offline ? kErrorNetwork : kErrorNoFill;
                err.message = offline ? "Network error." : "No fill.";
                err.response = ResponseInfo{responseId, ""};
                net.Note("load-failed", format, unit, err.message);
                if (done) done(nullptr, &err);
                return;
            }
            auto ad = std::make_shared<T>(unit);
            ad->response_ = ResponseInfo{responseId, "sim.network"};
            // The ad needs its link to the state before the +1 below, since its destructor uses
            // that link for the matching -1. If the game does not keep the pointer, the ad dies
            // when this callback ends and the count drops again.
            ad->state_ = net.state_;
            ads::Track(net.state_, format, +1);
            net.Note("loaded", format, unit, responseId);
            if (done) done(ad, nullptr);
        },
        delay);
}

void InterstitialAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    AdNetwork::LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, unit, std::move(done));
}
void RewardedAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    AdNetwork::LoadFullScreen<RewardedAd>(AdFormat::Rewarded, unit, std::move(done));
}
void RewardedInterstitialAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    AdNetwork::LoadFullScreen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unit, std::move(done));
}
void AppOpenAd::Load(const std::string& unit, const AdRequest&, LoadCallback done) {
    AdNetwork::LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, unit, std::move(done));
}

FullScreenAd::FullScreenAd(AdFormat format, std::string unit) : format_(format), unit_(std::move(unit)) {}

FullScreenAd::~FullScreenAd() {
    Release();
}

// Gives back the live count when the ad object is freed. Together with Destroy it makes sure each
// ad is subtracted once: Destroy sets both flags, so the destructor that follows returns at the
// first line.
void FullScreenAd::Release() {
    if (released_) return;
    released_ = true;
    if (!destroyed_) Track(state_, format_, -1);
}

void FullScreenAd::Destroy() {
    // A second call returns before the record, so each ad leaves at most one "destroy" line.
    if (destroyed_) return;
    if (!released_) Track(state_, format_, -1);
    destroyed_ = true;
    released_ = true;
    if (AdNetwork* net = NetworkOf(state_)) net->Note("destroy", format_, unit_);
}

// The reward callback is stored before Show runs, so calling this on an ad already on screen
// replaces the callback of the running show, even though the new show then fails as already used.
void FullScreenAd::ShowInternal(std::function<void(const Reward&)> onReward) {
    AdNetwork* net = NetworkOf(state_);
    if (!net) return;
    onReward_ = std::move(onReward);
    net->Show(*this);
}

// The checks run from the ad's own state to the shared one: destroyed, already shown, screen
// occupied, then the random failure. The roll comes last, so a refused show does not advance the
// generator.
void AdNetwork::Show(FullScreenAd& ad) {
    Note("show", ad.format_, ad.unit_);
    if (ad.destroyed_) return;  // a destroyed ad raises nothing more
    // From here on the show ends in one event, closed or failed, even if the ad is destroyed
    // before that event arrives.
    ++ad.showsInFlight_;
    // Failures are queued like any other answer. The captured shared pointer keeps the ad alive
    // until its event is raised, which requires the ad to be owned by a shared_ptr.
    auto fail = [this, &ad](int code, std::string message) {
        AdError err{code, "sim.ads", std::move(message)};
        Post([this, a = ad.shared_from_this(), err] {
            --a->showsInFlight_;
            Note("failed-to-open", a->format_, a->unit_, err.message);
            a->onFailedToOpen.Raise(err);
        });
    };
    if (ad.shown_) return fail(kErrorAdAlreadyUsed, "The ad has already been shown.");
    // One show per ad, whether it opens or not.
    ad.shown_ = true;
    if (screen_) return fail(kErrorAnotherAdShowing, "Another full-screen ad is already showing.");
    const UnitBehaviour& b = config_.ForUnit(ad.unit_);
    if (Roll() < b.failToOpenRate) return fail(kErrorShowFailed, "The ad could not be opened.");
    auto screen = std::make_shared<AdScreen>();
    screen->ad_ = ad.shared_from_this();
    screen->state_ = state_;
    screen->format_ = ad.format_;
    screen->unit_ = ad.unit_;
    screen->rewarded_ = ad.format_ == AdFormat::Rewarded || ad.format_ == AdFormat::RewardedInterstitial;
    screen->length_ = b.adLength;
    // A negative time marks a screen whose opening callback has not run yet, and RunViewer leaves
    // such a screen alone.
    screen->openedAt_ = -1;
    // The slot is taken now, not when the ad opens, so a second show in the same frame already
    // fails with kErrorAnotherAdShowing.
    screen_ = screen;
    const std::int64_t micros = b.paidMicros;
    Post([this, screen, micros] {
        screen->openedAt_ = Engine::Current().time().realtimeSinceStartup;
        FullScreenAd& a = *screen->ad_;
        Note("opened", a.format_, a.unit_);
        SetAppPaused(true);
        a.onOpened.Raise();
        a.onImpression.Raise();
        a.onPaid.Raise(AdValue{micros, "USD", AdValue::Precision::Estimated});
        // A handler of the events above can close the screen through currentScreen(), and a closed
        // screen must not be handed to the front end.
        if (presenter_ && !screen->closed_) presenter_->Present(screen);
    });
}

void AdNetwork::SetAppPaused(bool paused) {
    // The platform reports a full-screen ad as the app going to the background and back.
    Engine::Current().SetPaused(paused);
}

void AdNetwork::RunViewer() {
    // With a presenter set, the front end alone decides about rewards and closing.
    if (!screen_ || presenter_ || screen_->openedAt_ < 0 || screen_->closed_) return;
    const UnitBehaviour& b = config_.ForUnit(screen_->unit_);
    const double elapsed = Engine::Current().time().realtimeSinceStartup - screen_->openedAt_;
    if (b.viewer == ViewerAction::WatchToEnd) {
        // The small tolerance absorbs rounding in the time difference: with an ad length of 5, an
        // elapsed time of 4.9999999999 counts as finished.
        if (elapsed + 1e-9 < b.adLength) return;
        std::shared_ptr<AdScreen> s = screen_;
        // The reward has to come before the close, because Reward ignores a screen that is already
        // closed. The early-closing branch below skips it, so a rewarded ad closed there pays
        // nothing.
        if (s->rewarded_) s->EarnReward();
        s->Close();
    } else if (elapsed + 1e-9 >= b.closeAfter) {
        screen_->Close();
    }
}

void AdScreen::EarnReward() {
    if (AdNetwork* net = NetworkOf(state_)) net->Reward(*this);
}

void AdScreen::Close() {
    if (AdNetwork* net = NetworkOf(state_)) net->CloseScreen(*this);
}

// Marks the reward as earned at once but delivers it from the queue. With repeatReward on, the
// callback runs twice for one earned reward, which lets a game test that it grants only once.
void AdNetwork::Reward(AdScreen& screen) {
    if (!screen.rewarded_ || screen.rewardEarned_ || screen.closed_) return;
    screen.rewardEarned_ = true;
    const int times = config_.ForUnit(screen.unit_).repeatReward ? 2 : 1;
    Post([this, ad = screen.ad_, times] {
        for (int i = 0; i < times; ++i) {
            // Checked before each delivery, since the first callback may change the ad. An ad
            // destroyed during its show still qualifies while that show's closing event is
            // outstanding.
            if (!ad->Deliverable() || !ad->onReward_) return;
            Note("reward", ad->format_, ad->unit_);
            auto cb = ad->onReward_;  // the callback may replace itself
            cb(ads::Reward{});
        }
    });
}

// The closed flag is set immediately, but screen_ stays occupied until the queued part runs, so a
// show attempted in between is refused.
void AdNetwork::CloseScreen(AdScreen& screen) {
    if (screen.closed_) return;
    screen.closed_ = true;
    if (screen_.get() != &screen) return;
    Post([this, s = screen_] {
        std::shared_ptr<FullScreenAd> ad = std::move(s->ad_);
        // The slot is cleared before onClosed is raised, so a handler can show the next ad
        // straight away.
        if (screen_ == s) screen_.reset();
        Note("closed", ad->format_, ad->unit_);
        // The app comes back before the ad reports its close, as on a phone.
        SetAppPaused(false);
        --ad->showsInFlight_;
        ad->onClosed.Raise();
    });
}

// ---------------------------------------------------------------- banners

BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : unit_(std::move(unit)), size_(std::move(size)), position_(position) {}

// The network keeps only a weak pointer for VisibleBanners, so the caller must hold the returned
// one or the banner disappears. A new banner starts out visible and is drawn as soon as a load
// fills.
std::shared_ptr<BannerView> BannerView::Create(const std::string& unit, AdSize size, AdPosition position) {
    AdNetwork& net = AdNetwork::Get();
    auto view = std::make_shared<BannerView>(unit, std::move(size), position);
    view->state_ = net.state_;
    Track(net.state_, AdFormat::Banner, +1);
    net.banners_.push_back(view);
    net.Note("banner-create", AdFormat::Banner, unit, view->size_.name);
    return view;
}

BannerView::~BannerView() {
    Release();
}

void BannerView::Release() {
    if (released_) return;
    released_ = true;
    if (!destroyed_) Track(state_, AdFormat::Banner, -1);
}

void BannerView::LoadAd(const AdRequest&) {
    AdNetwork* net = NetworkOf(state_);
    if (!net || destroyed_) return;
    net->Note("load", AdFormat::Banner, unit_, size_.name);
    const UnitBehaviour& b = net->config_.ForUnit(unit_);
    const bool offline = net->Offline();
    const bool filled = !offline && net->Roll() < b.fillRate;
    const std::int64_t micros = b.paidMicros;
    net->Post(
        [net, weak = weak_from_this(), filled, offline, micros] {
            // A weak pointer is captured so that a waiting load does not prolong the banner's
            // life. Locking it here keeps the view alive while its handlers run, even if one of
            // them drops the game's last reference.
            auto view = weak.lock();
            if (!view || view->destroyed_) return;
            // A failed load leaves loaded_ untouched, so a banner filled by an earlier load stays
            // on screen.
            if (!filled) {
                LoadAdError err;
                err.code = offline ? kErrorNetwork : kErrorNoFill;
                err.message = offline ? "Network error." : "No fill.";
                net->Note("load-failed", AdFormat::Banner, view->unit_, err.message);
                view->onLoadFailed.Raise(err);
                return;
            }
            view->loaded_ = true;
            net->Note("loaded", AdFormat::Banner, view->unit_);
            view->onLoaded.Raise();
            view->onPaid.Raise(AdValue{micros, "USD", AdValue::Precision::Estimated});
        },
        net->Latency(b));
}

void BannerView::Show() {
    if (destroyed_) return;
    // Works before loading too: the flag is kept, and VisibleBanners lists the banner only once it
    // is loaded as well.
    visible_ = true;
    if (AdNetwork* net = NetworkOf(state_)) net->Note("banner-show", AdFormat::Banner, unit_);
}

void BannerView::Hide() {
    if (destroyed_) return;
    visible_ = false;
    if (AdNetwork* net = NetworkOf(state_)) net->Note("banner-hide", AdFormat::Banner, unit_);
}

// Follows the same counting rule as FullScreenAd::Destroy: the flags set here stop the destructor
// from subtracting a second time.
void BannerView::Destroy() {
    if (destroyed_) return;
    if (!released_) Track(state_, AdFormat::Banner, -1);
    destroyed_ = true;
    released_ = true;
    if (AdNetwork* net = NetworkOf(state_)) net->Note("destroy", AdFormat::Banner, unit_);
}

}  // namespace eng::ads
