#include "game/levels/CoinBalanceLabel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/shell/CoinWallet.h"

void CoinBalanceLabel::OnEnable() {
    Show(CoinWallet::Balance());
    // Removed again on disable, so the handler never runs on a label that is gone.
    listening_ = CoinWallet::Changed().Subscribe([this](int balance) { Show(balance); });
}

void CoinBalanceLabel::OnDisable() {
    CoinWallet::Changed().Unsubscribe(listening_);
    listening_ = 0;
}

void CoinBalanceLabel::Show(int balance) {
    if (auto* text = GetComponent<eng::Text>()) text->text = std::to_string(balance);
}
