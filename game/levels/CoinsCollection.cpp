#include "game/levels/CoinsCollection.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "game/shell/CoinWallet.h"

void CoinsCollection::OnTriggerEnter(eng::Collider& other) {
    // An inactive coin was already taken (two colliders of the truck can arrive in one step).
    if (!other.CompareTag("Player") || !gameObject().activeInHierarchy()) return;
    if (eng::AudioSource* s = coins.get()) s->Play();
    if (eng::GameObject* label = Coins_add.get()) label->SetActive(true);
    if (eng::Animator* a = text_anim.get()) a->Play("coinsadd");
    CoinWallet::Earn(kCoinValue, CoinReason::CoinPickup);
    getcoin = CoinWallet::Balance();
    gameObject().SetActive(false);
}
