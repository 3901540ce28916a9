/*
 * Decides at start whether the offer is visible: hidden without the property, settled at once if
 * the probe has already answered, otherwise hidden until a positive answer arrives.
 */
#include "game/menu/KDX_FreeCoins.h"

#include "engine/core/GameObject.h"
#include "game/match/KDX_CheckInternetConnection.h"
#include "game/shell/KDX_Properties.h"

void KDX_FreeCoins::Start() {
    const KDX_Properties* props = KDX_Properties::Instance();
    if (!props || !props->useVideoAdsForFreeCoins) {
        // Without the offer there is nothing to ask the network about.
        setEnabled(false);
        gameObject().SetActive(false);
        return;
    }
    KDX_CheckInternetConnection* probe = KDX_CheckInternetConnection::Instance();
    if (probe->answered) {
        if (!probe->hasConnection) gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(false);
    probe_ = probe;
    // The object is inactive while it waits, so the event handler has to wake it; the Ref covers
    // the object being gone by then.
    eng::Ref<eng::GameObject> offer = &gameObject();
    token_ = probe->onAnswer.Subscribe([offer](bool connected) {
        if (eng::GameObject* go = offer.get(); go && connected) go->SetActive(true);
    });
}

void KDX_FreeCoins::OnDestroy() {
    if (KDX_CheckInternetConnection* probe = probe_.get(); probe && token_)
        probe->onAnswer.Unsubscribe(token_);
    token_ = 0;
}
