#pragma once
// The player's coin balance and its one owner. Every credit and debit of the game goes through
// here with its reason, and each one is logged ("coins +250 (level reward), balance 1250"), so
// that where coins come from can be counted in one place. The balance stays stored under
// "PlayerCoins", as saved games have it.
//
// The store holds a 32-bit integer: a credit that would carry the balance past its largest value
// stops there (the rest is not credited, and a warning says so), and a debit larger than the
// balance is refused whole, so the balance never wraps and never goes below zero by a debit.
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Event.h"

enum class CoinReason {
    LevelReward,    // a career level or free-roam map won
    CoinPickup,     // a coin picked up in a level
    RewardedVideo,  // a rewarded video watched to the end
    Purchase,       // a vehicle bought
    MatchPoints,    // the points of a match, paid when the vehicle leaves play
    HighwayPoints,  // the points of a highway run
    ArenaWin,       // the arena cleared of AI cars
};

class CoinWallet {
public:
    static constexpr int kMaxBalance = std::numeric_limits<std::int32_t>::max();

    // The stored balance ("PlayerCoins"; 0 while absent).
    static int Balance();
    // Credits `amount` coins for `reason`, up to kMaxBalance. Returns the coins credited: all of
    // them, fewer at the cap, none for a negative amount (refused with an error in the log).
    static int Earn(int amount, CoinReason reason);
    // Debits `amount` coins for `reason` when the balance covers them; otherwise nothing is taken
    // and the answer is false. A negative amount is refused with an error in the log.
    static bool Spend(int amount, CoinReason reason);
    // The highway mode's points become coins through this one door.
    static int EarnHighwayPoints(int points) { return Earn(points, CoinReason::HighwayPoints); }

    // Raised with the new balance after every change the wallet makes. Labels listen to it
    // instead of reading the store every frame.
    static eng::Event<int>& Changed();
    // Tells the listeners the stored balance after something outside the game's rules wrote it
    // (a tester's script setting "PlayerCoins").
    static void Announce() { Changed().Raise(Balance()); }

    // "level reward", "coin pickup", ... as the log lines name them.
    static const char* ReasonName(CoinReason reason);
};
