// Every coin is accounted for: after a rewarded video, a purchase and a career level, the balance
// is exactly the sum of the credits and debits the wallet logged, and the menu's label shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "content/autopilot/AutopilotRun.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "game/shell/CoinWallet.h"
#include "tests/game/menu/MenuWithAds.h"

namespace {

constexpr int kJeep = 1;  // the cheapest vehicle for sale, 2000 coins

// The signed sum of the wallet's "coins +N (reason), balance B" lines, and the reasons seen.
int LoggedTotal(const eng::LogCapture& log, std::set<std::string>& reasons) {
    int total = 0;
    for (const eng::LogMessage& m : log.messages()) {
        if (m.text.rfind("coins +", 0) != 0 && m.text.rfind("coins -", 0) != 0) continue;
        total += std::atoi(m.text.c_str() + 6);
        const auto open = m.text.find('('), close = m.text.find(')');
        reasons.insert(m.text.substr(open + 1, close - open - 1));
    }
    return total;
}

struct CoinLedgerTest : menu_testing::MenuWithAds {
    void WatchVideoForCoins() {
        menu->EnableMenu(menu->getCoinsMenu.get());
        world.RunFrames(1);
        world.Click("WatchVideoForCoins");
        world.RunSeconds(3);
    }
};

TEST_F(CoinLedgerTest, BalanceIsTheSumOfTheLoggedCreditsAndDebits) {
    StartMenuWithAds(eng::ads::ViewerAction::WatchToEnd, 1.0, "LedgerMenu");
    if (HasFatalFailure()) return;
    ASSERT_EQ(CoinWallet::Balance(), 0) << "a new player";
    WatchVideoForCoins();
    WatchVideoForCoins();
    ASSERT_GE(CoinWallet::Balance(), 2 * KDX_MenuHandlerMainMenu::kRewardedCoins);

    menu->EnableMenu(menu->entranceMenu.get());
    world.RunFrames(1);
    world.Click("ShowroomMenu");
    for (int i = 0; i < kJeep; ++i) world.Click("positiveCarIndex");
    world.Click("BuyVehicle");
    world.RunFrames(1);
    EXPECT_EQ(TextOf("coinsText"), std::to_string(CoinWallet::Balance())) << "the label follows the wallet";

    content::PlayOutcome level = content::PlayCareerLevel(world.engine(), 0, 0, 600);
    ASSERT_EQ(level.result, "win") << level.reason;

    std::set<std::string> reasons;
    EXPECT_EQ(CoinWallet::Balance(), LoggedTotal(world.log(), reasons));
    for (const char* reason : {"rewarded video", "purchase", "level reward"})
        EXPECT_EQ(reasons.count(reason), 1u) << reason;
}

}  // namespace
