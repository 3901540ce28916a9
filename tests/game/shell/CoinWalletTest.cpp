// The coin wallet: credits stop at the largest balance the store holds, debits beyond the
// balance are refused whole, and every change is logged and announced once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/services/Prefs.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

// Table rows drive one Earn or one Spend at a time, and a last test makes three changes in a row.
// Start puts the balance straight into the prefs and empties both records, then the call under
// test runs, and its return value, the new balance, the announcements and the log are compared.
// Announcements come in through the subscription made in the fixture's constructor, which appends
// each balance to a vector.
constexpr int kMax = CoinWallet::kMaxBalance;

struct CoinWalletTest : ::testing::Test {
    testing_support::TestWorld world{{.registerContent = false}};
    std::vector<int> announced;

    CoinWalletTest() {
        CoinWallet::Changed().Subscribe([this](int balance) { announced.push_back(balance); });
    }
    // The two records are emptied after the balance is stored, so whatever a case finds in them
    // comes from its own call and not from the case before.
    void Start(int balance) {
        eng::Prefs::setInt(keys::kPlayerCoins, balance);
        announced.clear();
        world.log().Clear();
    }
};

TEST_F(CoinWalletTest, CreditsSaturateAtTheLargestStoredBalance) {
    // With kMax - 5 in store, a credit of 10 returns 5 and leaves exactly kMax.
    const struct Case {
        int start, amount, credited;
    } cases[] = {
        {0, 250, 250},     {kMax - 10, 10, 10},  // exactly to the cap
        {kMax - 5, 10, 5},                       // past it: the rest is not credited
        {kMax, 1, 0},      {kMax, kMax, 0},     {1, kMax, kMax - 1},
        {100, 0, 0},       {100, -5, 0},  // not a credit at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        Start(c.start);
        EXPECT_EQ(CoinWallet::Earn(c.amount, CoinReason::CoinPickup), c.credited);
        EXPECT_EQ(CoinWallet::Balance(), c.start + c.credited);
        EXPECT_EQ(eng::Prefs::getInt(keys::kPlayerCoins), c.start + c.credited)
            << "stored where saves have it";
        EXPECT_EQ(announced, c.credited > 0 ? std::vector<int>{c.start + c.credited} : std::vector<int>{});
        // The warning belongs to a positive amount that was cut short. An amount of 0 gives no
        // warning, and -5 gives an error instead.
        EXPECT_EQ(world.log().Contains("not credited", eng::LogLevel::Warning),
                  c.amount > 0 && c.credited < c.amount);
        EXPECT_EQ(world.log().Contains("refused a credit", eng::LogLevel::Error), c.amount < 0);
    }
}

TEST_F(CoinWalletTest, DebitsBeyondTheBalanceAreRefusedWhole) {
    const struct Case {
        int start, amount;
        bool taken;
    } cases[] = {
        {1000, 900, true},  {100, 100, true}, {100, 101, false}, {0, 1, false},
        {kMax, kMax, true}, {100, 0, true},   {100, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " - " << c.amount);
        Start(c.start);
        EXPECT_EQ(CoinWallet::Spend(c.amount, CoinReason::Purchase), c.taken);
        // A refusal takes nothing at all: 100 - 101 leaves 100, not 0.
        const int after = c.taken ? c.start - c.amount : c.start;
        EXPECT_EQ(CoinWallet::Balance(), after);
        EXPECT_GE(CoinWallet::Balance(), 0);
        // Spending 0 succeeds but changes nothing, so success alone does not call for an
        // announcement.
        EXPECT_EQ(announced, c.taken && c.amount > 0 ? std::vector<int>{after} : std::vector<int>{});
    }
}

TEST_F(CoinWalletTest, EachChangeIsLoggedWithItsReasonAndTheNewBalance) {
    Start(1000);
    CoinWallet::Earn(250, CoinReason::LevelReward);
    CoinWallet::Spend(900, CoinReason::Purchase);
    CoinWallet::EarnHighwayPoints(42);
    EXPECT_TRUE(world.log().Contains("coins +250 (level reward), balance 1250"));
    EXPECT_TRUE(world.log().Contains("coins -900 (purchase), balance 350"));
    EXPECT_TRUE(world.log().Contains("coins +42 (highway points), balance 392"));
    // From 1000 the three calls give 1250, 350 and 392, announced in that order.
    EXPECT_EQ(announced, (std::vector<int>{1250, 350, 392}));
}

}  // namespace
