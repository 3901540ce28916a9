#pragma once
// A free-roam coin: picked up once per level load, worth 10 coins paid into the balance at once.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
class GameObject;
}  // namespace eng

class CoinsCollection : public eng::Component {
public:
    static constexpr int kCoinValue = 10;

    eng::Ref<eng::AudioSource> coins;
    eng::Ref<eng::GameObject> Coins_add;  // the "+10" label
    eng::Ref<eng::Animator> text_anim;

    void OnTriggerEnter(eng::Collider& other) override;
    int balanceAfterPickup() const { return getcoin; }

private:
    int getcoin = 0;
};
