#pragma once
// The in-app review routine started when the player chooses to rate. The store is not asked.
#include "engine/core/Engine.h"

class InappReviewManager : public eng::Component {
public:
    static constexpr float kReviewWait = 0.1f;  // s of real time

    void showRateMenu();
    int reviewsRun() const { return reviewsRun_; }  // finished review routines, for tests

private:
    eng::Routine requireRate();
    int reviewsRun_ = 0;
};
