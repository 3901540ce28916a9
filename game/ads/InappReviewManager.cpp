/*
 * Waits a moment of real time, then counts the review as run.
 */
#include "game/ads/InappReviewManager.h"

void InappReviewManager::showRateMenu() {
    StartCoroutine(requireRate());
}

eng::Routine InappReviewManager::requireRate() {
    co_await eng::WaitForSecondsRealtime{kReviewWait};
    ++reviewsRun_;
}
