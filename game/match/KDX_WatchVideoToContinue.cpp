#include "game/match/KDX_WatchVideoToContinue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/shell/KDX_Properties.h"

namespace {
constexpr float kDefaultTimeScale = 1.2f;  // when the shared properties are missing
}  // namespace

void KDX_WatchVideoToContinue::Start() {
    const KDX_Properties* props = KDX_Properties::Instance();
    if (props && props->useVideoAdsForContinueTheGame) return;
    setEnabled(false);
    gameObject().SetActive(false);
}

void KDX_WatchVideoToContinue::ContinueToGame() {
    if (waiting_) return;  // one video per press; the first one's outcome decides
    MyAdsFunctions* ads = MyAdsFunctions::OfLiveFacade();
    if (!ads) {
        eng::Log::info("Continue: no ads, so no video to continue with");
        return;
    }
    waiting_ = true;
    eng::Ref<KDX_WatchVideoToContinue> self = this;
    ads->ShowRewardedAdFor(*this, [self](MyAdsFunctions::RewardOutcome outcome) {
        if (KDX_WatchVideoToContinue* offer = self.get()) offer->VideoEnded(outcome);
    });
}

void KDX_WatchVideoToContinue::VideoEnded(MyAdsFunctions::RewardOutcome outcome) {
    waiting_ = false;
    if (outcome != MyAdsFunctions::RewardOutcome::Given) return;
    KDX_GameplayHandler* match = KDX_GameplayHandler::Instance();
    if (!match || match->gameStarted) return;  // nothing to continue
    if (KDX_MenuHandlerGameplay* menu = KDX_MenuHandlerGameplay::Instance()) {
        if (eng::GameObject* c = menu->gameoverCanvas.get()) c->SetActive(false);
        if (eng::GameObject* c = menu->gameplayCanvas.get()) c->SetActive(true);
    }
    // A failed level stops the clock before the game over; the match goes on at normal speed.
    const KDX_Properties* props = KDX_Properties::Instance();
    eng::Time::setTimeScale(props ? props->timeScale : kDefaultTimeScale);
    match->ContinueToGame();
}
