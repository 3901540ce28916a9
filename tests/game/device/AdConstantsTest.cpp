// The ad display rules: stored-key rules, the session count, the platform queries and markup.
#include <gtest/gtest.h>

#include "engine/services/DeviceProfile.h"
#include "engine/services/MemoryReadout.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdConstants.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Checks the ad rules, which are static functions over state shared by the whole process: stored
// preferences, the device profile and a set of flags. The world gives each test its surroundings,
// and its Restart stands for a second run of the game, after which saved preferences remain and
// flags are back at their first values.
struct AdConstantsTest : ::testing::Test {
    TestWorld world;
};

// With nothing stored yet all three answers are yes, so a missing key counts as on. The values 2
// and -1 are both non-zero and still mean off: the rule is equality with 1.
TEST_F(AdConstantsTest, OnlyTheExactValueOneMeansOn) {
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
    EXPECT_TRUE(AdConstants::shouldDisplayCPMenu());
    eng::Prefs::setInt(keys::kAdsKey, 2);
    eng::Prefs::setInt(keys::kRateKey, -1);
    EXPECT_FALSE(AdConstants::shouldDisplayAds());
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
}

TEST_F(AdConstantsTest, DisablingAdsOrRatingHidesTheBannerOnlyWhenAFacadeIsThere) {
    AdConstants::disableAds();  // no facade: nothing to hide, nothing breaks
    int hidden = 0;
    // Counts from here on, so the disableAds above is not included: rating the app brings it to 1
    // and the second disableAds to 2.
    AdConstants::values().hideStandardBanner = [&] { ++hidden; };
    AdConstants::EnableAds();
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    AdConstants::userHasRatedApp();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(AdConstants::shouldDisplayAds());  // rating leaves ads allowed
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    AdConstants::disableAds();
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(AdConstants::shouldDisplayAds());
    // Both are saved at once: a second run sees them.
    world.Restart();
    EXPECT_FALSE(AdConstants::shouldDisplayAds());
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
}

// The first-open divisor starts at 2, and the answer is yes when it divides the session count: 0
// and 4 pass, 3 leaves a remainder of 1.
TEST_F(AdConstantsTest, FirstAppOpenFollowsTheSessionCount) {
    EXPECT_TRUE(AdConstants::CanShowFirstAppOpen());  // session 0
    for (int i = 0; i < 3; ++i) AdConstants::CountGameSession();
    EXPECT_EQ(AdConstants::getGameSession(), 3);
    EXPECT_FALSE(AdConstants::CanShowFirstAppOpen());
    AdConstants::CountGameSession();
    EXPECT_TRUE(AdConstants::CanShowFirstAppOpen());
    AdConstants::firstAppOpenSession() = 0;  // a divisor of 0 answers false instead of crashing
    EXPECT_FALSE(AdConstants::CanShowFirstAppOpen());
}

TEST_F(AdConstantsTest, FlagsStartFromTheirInitialValuesInEveryRun) {
    // Both flags are set to the opposite of their first values, so the restart has something to
    // undo.
    AdConstants::showBannerAd() = false;
    AdConstants::isLowEndDevice() = true;
    world.Restart();
    EXPECT_TRUE(AdConstants::showBannerAd());
    EXPECT_FALSE(AdConstants::isLowEndDevice());
    EXPECT_EQ(AdConstants::adDelay(), 1);
    EXPECT_EQ(AdConstants::firstAppOpenSession(), 2);
    EXPECT_EQ(AdConstants::AppOpenLevelWinCounterString(), "AppOpenLevelWinCounterString");
}

TEST_F(AdConstantsTest, PlatformQueriesReadTheDeviceProfile) {
    eng::DeviceProfileData p;
    p.installedPackages = {"com.towline.morerigs"};
    for (auto [reach, expected] : {std::pair{eng::NetworkReachability::NotReachable, false},
                                   std::pair{eng::NetworkReachability::ReachableViaCarrierDataNetwork, true},
                                   std::pair{eng::NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
        // Only the reachability changes between rounds; the installed package stays in the profile
        // for the checks after the loop.
        p.reachability = reach;
        eng::DeviceProfile::set(p);
        EXPECT_EQ(AdConstants::GetInternetStatus(), expected);
    }
    EXPECT_TRUE(AdConstants::checkPackageAppIsPresent("com.towline.morerigs"));
    // Package names must match exactly, including upper and lower case.
    EXPECT_FALSE(AdConstants::checkPackageAppIsPresent("com.Towline.MoreRigs"));
    EXPECT_FALSE(AdConstants::IsCurrentPackageAvailable(""));
}

TEST_F(AdConstantsTest, ColorizeAndEnableGC) {
    EXPECT_EQ(AdConstants::Colorize("hi", "green", true), "<color=green><b>hi</b></color>");
    EXPECT_EQ(AdConstants::Colorize("hi", "red", false), "<color=red>hi</color>");
    // Switched off first, so that the change made by EnableGC can be seen. The call must also ask
    // for exactly one full collection.
    eng::GarbageCollector::setMode(eng::GarbageCollectorMode::Disabled);
    AdConstants::EnableGC();
    EXPECT_EQ(eng::GarbageCollector::mode(), eng::GarbageCollectorMode::Enabled);
    ASSERT_EQ(eng::GarbageCollector::requests().size(), 1u);
    EXPECT_EQ(eng::GarbageCollector::requests()[0].kind, eng::CollectionRequest::Kind::Full);
}

TEST_F(AdConstantsTest, AppOpenUnitsHaveTheNetworkForm) {
    for (const std::string& unit :
         {AdsIds::AppOpenAdTier1(), AdsIds::AppOpenAdTier2(), AdsIds::AppOpenAdTier3()}) {
        SCOPED_TRACE(unit);
        auto slash = unit.find('/');
        ASSERT_NE(slash, std::string::npos);
        EXPECT_EQ(unit.size() - slash - 1, 10u);
        // Counts the characters between the last dash before the slash and the slash itself: a
        // dash at 10 and a slash at 27 give 27 - 10 - 1 = 16. Only lengths are checked, not which
        // characters they are.
        EXPECT_EQ(slash - unit.rfind('-', slash) - 1, 16u);
    }
    EXPECT_NE(AdsIds::AppOpenAdTier1(), AdsIds::AppOpenAdTier2());
}

}  // namespace
