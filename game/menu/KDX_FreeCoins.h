#pragma once
// The free-coins offer: shown only when the game offers coins for a video (the shared property
// `useVideoAdsForFreeCoins`) and the internet can be reached. The connectivity probe answers
// later, off the main thread, so the offer waits hidden and appears once the answer is yes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class KDX_CheckInternetConnection;

class KDX_FreeCoins : public eng::Component {
private:
    eng::Ref<KDX_CheckInternetConnection> probe_;
    eng::Event<bool>::Token token_ = 0;

public:
    void Start() override;
    void OnDestroy() override;
};
