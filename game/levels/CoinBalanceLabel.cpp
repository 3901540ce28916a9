#include "game/levels/CoinBalanceLabel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Text.h"
#include "game/shell/PrefKeys.h"

void CoinBalanceLabel::Update() {
    if (auto* text = GetComponent<eng::Text>())
        text->text = std::to_string(eng::Prefs::getInt(keys::kPlayerCoins));
}
