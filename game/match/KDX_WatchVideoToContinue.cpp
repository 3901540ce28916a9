#include "game/match/KDX_WatchVideoToContinue.h"

#include "engine/core/GameObject.h"
#include "game/shell/KDX_Properties.h"

void KDX_WatchVideoToContinue::Start() {
    const KDX_Properties* props = KDX_Properties::Instance();
    if (props && props->useVideoAdsForContinueTheGame) return;
    setEnabled(false);
    gameObject().SetActive(false);
}
