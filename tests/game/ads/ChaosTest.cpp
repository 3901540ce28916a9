// Thousands of random facade calls, rewarded offers, pauses and scene loads against a network
// with random fills, latencies, failures and viewers. Afterwards every rewarded show has exactly
// one outcome, no format held more than one ad object at a frame's end, and no callback ran for
// a destroyed component. Run it under the sanitizer preset too.
#include <random>

#include "tests/game/ads/AdsFixture.h"

using namespace eng;
using namespace ads_test;
using eng::ads::AdFormat;

namespace {

// A scene component that asks for rewarded offers and dies with its scene.
class OfferOwner : public Component {
public:
    // Answers delivered to this owner, compared at the end with the number of offers made in its
    // name.
    int outcomes = 0;
};

struct ChaosTest : AdsFixture {};

TEST_F(ChaosTest, RandomOperationsKeepTheAdsInvariants) {
    // The fixed seed repeats the same sequence of choices on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(20240611);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    // Every unit gets its own random behaviour.
    std::vector<std::string> all;
    for (const auto& u : units.staticTiers) all.push_back(u);
    all.push_back(units.banner);
    for (const std::string& u : all) {
        auto& b = net.config().EditUnit(u);
        // chance yields a bool, so the fill rate is either 0.3 or 0.9, never a value between.
        b.fillRate = 0.3 + 0.6 * chance(0.5);
        b.latencyMin = 0.0;
        b.latencyMax = 0.6;
        b.failToOpenRate = 0.25;
        b.viewer = chance(0.5) ? eng::ads::ViewerAction::WatchToEnd : eng::ads::ViewerAction::CloseEarly;
        b.repeatReward = chance(0.5);
        b.adLength = 0.4;
        b.closeAfter = 0.2;
    }
    // Brings a second ads object under the same name, which must give way to the persistent one,
    // and a fresh owner for later offers.
    world.engine().AddSceneToBuild("Duplicate", [](Scene& s) {
        GameObject& go = s.CreateGameObject("AdsManager");
        go.AddComponent<AdController>();
        go.AddComponent<MyAdsFunctions>();
        go.AddComponent<ThreeTierManager>();
        go.AddComponent<PluginCallbacksTest>();
        s.CreateGameObject("Owner").AddComponent<OfferOwner>();
    });
    // Starts only after the behaviours are set, so the preloads already meet them.
    StartCore();
    world.engine().activeScene().CreateGameObject("Owner").AddComponent<OfferOwner>();

    OutcomeCounter counter;
    int expectedOutcomes = 0;
    int offers = 0, offerAnswers = 0, ranOnDead = 0;
    // One entry per offer, so an owner asked three times appears three times. A Ref tests false
    // once its component is destroyed.
    std::vector<Ref<OfferOwner>> owners;
    int worstInterstitial = 0, worstRewarded = 0, worstRewardedInterstitial = 0, worstBanner = 0;
    using AdType = AdController::AdType;
    using Banner = AdController::BannerAdTypes;
    const AdType kinds[] = {AdType::STATIC,   AdType::INTERSTITIAL,
                            AdType::REWARDED, AdType::REWARDED_INTERSTITIAL,
                            AdType::NO_AD,    AdType::OPEN_AD};
    const Banner banners[] = {Banner::BANNER, Banner::ADAPTIVE, Banner::NATIVE, Banner::IDLE_NATIVE};

    for (int op = 0; op < 4000; ++op) {
        // Cases 1 and 2 share a body, making shows twice as likely as loads; 8 falls to the
        // default.
        switch (pick(9)) {
            case 0:
                facade->LoadAd(kinds[pick(6)]);
                break;
            case 1:
            case 2: {
                AdType k = kinds[pick(6)];
                // Both rewarded kinds owe one outcome per show while ads are allowed, even when no
                // ad is ready. This is read before the call, which may change the state.
                if ((k == AdType::REWARDED || k == AdType::REWARDED_INTERSTITIAL) &&
                    AdConstants::shouldDisplayAds())
                    ++expectedOutcomes;
                facade->ShowAd(k);
                break;
            }
            case 3: {
                Banner b = banners[pick(4)];
                int what = pick(3);
                if (what == 0)
                    facade->ShowBannerAd(b);
                else if (what == 1)
                    facade->HideBannerAd(b);
                else
                    facade->DestroyBannerAd(b);
                break;
            }
            case 4: {
                OfferOwner* owner = FindObjectOfType<OfferOwner>();
                // Leaves the switch, not the loop: a scene such as Elsewhere has no owner, and no
                // offer is counted.
                if (!owner) break;
                // Evaluated before the call, which can itself make an offer pending. An offer made
                // while another is pending adds no facade outcome, yet a living owner still gets
                // its answer.
                const bool accepted = !calls->offerPending() && AdConstants::shouldDisplayAds();
                if (accepted) ++expectedOutcomes;
                ++offers;
                Ref<OfferOwner> ref = owner;
                owners.push_back(ref);
                calls->ShowRewardedAdFor(*owner,
                                         [ref, &offerAnswers, &ranOnDead](MyAdsFunctions::RewardOutcome) {
                                             if (!ref)
                                                 ++ranOnDead;
                                             else
                                                 ++ref->outcomes;
                                             ++offerAnswers;
                                         });
                break;
            }
            case 5:
                // About one operation in 90 changes scene, roughly 44 in the whole run, leaving
                // time for ads to be in flight when an owner dies.
                if (chance(0.1)) world.engine().LoadScene(chance(0.5) ? "Elsewhere" : "Duplicate");
                break;
            case 6:
                if (chance(0.05)) Prefs::setInt("ADS_KEY", chance(0.7) ? 1 : 0);
                break;
            case 7:
                world.engine().SetPaused(chance(0.5));
                break;
            default:
                // The only branch that runs frames, 1 to 20 of them, so several operations often
                // land between two frames.
                world.RunFrames(1 + pick(20));
                break;
        }
        // The limits on live ads hold between frames, so the peaks are sampled only there.
        if (!world.engine().inFrame()) {
            worstInterstitial = std::max(worstInterstitial, net.liveAds(AdFormat::Interstitial));
            worstRewarded = std::max(worstRewarded, net.liveAds(AdFormat::Rewarded));
            worstRewardedInterstitial =
                std::max(worstRewardedInterstitial, net.liveAds(AdFormat::RewardedInterstitial));
            worstBanner = std::max(worstBanner, net.liveAds(AdFormat::Banner));
        }
    }
    // The last random pause may still be in force, so it is lifted before the waiting time that
    // lets shows finish.
    world.engine().SetPaused(false);
    world.RunSeconds(30);  // every show on screen closes

    EXPECT_GT(net.Count("show"), 50);  // the run did show ads
    EXPECT_GT(counter.given, 0);
    EXPECT_GT(counter.noAd, 0);
    // Catches lost and doubled outcomes alike: if a repeated reward were counted twice, five
    // expected outcomes would total six.
    EXPECT_EQ(counter.total(), expectedOutcomes);
    EXPECT_EQ(ranOnDead, 0);
    // Fewer answers than offers is allowed, since an owner can be destroyed before its answer
    // arrives.
    EXPECT_LE(offerAnswers, offers);
    for (const auto& o : owners)
        if (o) {
            // Destroyed owners are skipped; a living one with three entries must have received
            // exactly three answers.
            EXPECT_EQ(o->outcomes, int(std::count(owners.begin(), owners.end(), o)));
        }
    // The static ad and the single-unit interstitial are both interstitial objects.
    EXPECT_LE(worstInterstitial, 2);
    EXPECT_LE(worstRewarded, 1);
    EXPECT_LE(worstRewardedInterstitial, 1);
    EXPECT_LE(worstBanner, 2);  // the standard and the native banner
    // Both pointers date from StartCore, so equality shows that the original components outlived
    // the scene loads and the duplicates.
    EXPECT_EQ(AdController::instance(), facade);
    EXPECT_EQ(ThreeTierManager::Instance(), tiers);
}

}  // namespace
