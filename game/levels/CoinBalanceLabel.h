#pragma once
// The free-roam coin counter: the balance, as the coins of the map add to it. It listens to the
// wallet while it is enabled instead of reading the store every frame.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class CoinBalanceLabel : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(int balance);

    eng::Event<int>::Token listening_ = 0;
};
