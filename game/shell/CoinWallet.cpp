/*
 * Changes the stored coin balance and tells listeners about it. Earn and Spend read the balance
 * afresh from the prefs, work out the new one and pass it to Store, which writes, logs and raises
 * the event. No copy of the balance is held here, so a value written to the prefs by other code
 * counts at the next call.
 */
#include "game/shell/CoinWallet.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

namespace {

// One event per run: a test's fresh engine starts with no listeners left from the last one.
eng::PerEngine<eng::Event<int>> g_changed;

// `delta` is signed and serves only the log line. The balance is written before the event is
// raised, so a listener that calls Balance() reads the new value.
void Store(int balance, int delta, CoinReason reason) {
    eng::Prefs::setInt(keys::kPlayerCoins, balance);
    eng::Log::info("coins " + std::string(delta >= 0 ? "+" : "") + std::to_string(delta) + " (" +
                   CoinWallet::ReasonName(reason) + "), balance " + std::to_string(balance));
    CoinWallet::Changed().Raise(balance);
}

}  // namespace

int CoinWallet::Balance() {
    return eng::Prefs::getInt(keys::kPlayerCoins);
}

int CoinWallet::Earn(int amount, CoinReason reason) {
    if (amount < 0) {
        eng::Log::error("coins: refused a credit of " + std::to_string(amount) + " (" + ReasonName(reason) +
                        ")");
        return 0;
    }
    const int before = Balance();
    // Worked out in 64 bits: the sum of two 32-bit values cannot overflow there.
    const std::int64_t wanted = std::int64_t(before) + amount;
    // With a balance of 2147483600, a credit of 100 stops at 2147483647: 47 are credited and 53 go
    // into the warning.
    const int after = wanted > kMaxBalance ? kMaxBalance : int(wanted);
    const int credited = after - before;
    if (credited < amount)
        eng::Log::warning("coins: the balance is at its cap of " + std::to_string(kMaxBalance) + "; " +
                          std::to_string(amount - credited) + " (" + ReasonName(reason) + ") not credited");
    // A credit of nothing, from a zero amount or a full balance, writes no pref and raises no
    // event.
    if (credited > 0) Store(after, credited, reason);
    return credited;
}

bool CoinWallet::Spend(int amount, CoinReason reason) {
    if (amount < 0) {
        eng::Log::error("coins: refused a debit of " + std::to_string(amount) + " (" + ReasonName(reason) +
                        ")");
        return false;
    }
    const int before = Balance();
    // An amount equal to the balance passes and leaves 0.
    if (amount > before) {
        eng::Log::info("coins: " + std::to_string(amount) + " (" + ReasonName(reason) +
                       ") refused, balance " + std::to_string(before));
        return false;
    }
    // Spending 0 succeeds without a store or an event.
    if (amount > 0) Store(before - amount, -amount, reason);
    return true;
}

eng::Event<int>& CoinWallet::Changed() {
    return g_changed.get();
}

const char* CoinWallet::ReasonName(CoinReason reason) {
    switch (reason) {
        case CoinReason::LevelReward:
            return "level reward";
        case CoinReason::CoinPickup:
            return "coin pickup";
        case CoinReason::RewardedVideo:
            return "rewarded video";
        case CoinReason::Purchase:
            return "purchase";
        case CoinReason::MatchPoints:
            return "match points";
        case CoinReason::HighwayPoints:
            return "highway points";
        case CoinReason::ArenaWin:
            return "arena win";
    }
    return "unknown";
}
