#pragma once
// The free-roam coin counter: the stored balance, as the coins of the map add to it.
#include "engine/core/Component.h"

class CoinBalanceLabel : public eng::Component {
public:
    void Update() override;
};
