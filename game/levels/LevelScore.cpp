/*
 * Times a run and turns it into stars, stored records and the win panel's texts. Update adds up
 * game time until the win canvas is seen active, then calls Record once and stops for good. Coins
 * earned are the stored balance at that moment less the balance read in Start.
 */
#include "game/levels/LevelScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/PrefKeys.h"

namespace {
constexpr glm::vec4 kStarLit{1, 0.83f, 0.26f, 1};
constexpr glm::vec4 kStarUnlit{0.3f, 0.3f, 0.32f, 0.9f};
}  // namespace

int LevelScore::StarsFor(float seconds, float par) {
    if (par <= 0 || seconds <= par) return kMaxStars;
    return seconds <= par * kTwoStarShare ? 2 : 1;
}

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60"; negative times
// show as "0:00".
std::string LevelScore::Clock(float seconds) {
    const int whole = std::max(0, int(std::lround(seconds)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
    return buf;
}

void LevelScore::Start() {
    coinsAtStart_ = eng::Prefs::getInt(keys::kPlayerCoins);
}

void LevelScore::Update() {
    if (recorded_) return;
    eng::GameObject* win = winCanvas.get();
    if (win && win->activeInHierarchy()) {
        Record();
        return;
    }
    runTime_ += eng::Time::deltaTime();
}

void LevelScore::Record() {
    recorded_ = true;
    const int stars = StarsFor(runTime_, parTime);
    const std::string bestKey = keys::IndexedKey(keys::kBestTime, level);
    // Zero stands for no stored time, so a first win always counts as a new best.
    const float best = eng::Prefs::getFloat(bestKey, 0);
    const bool newBest = best <= 0 || runTime_ < best;
    if (newBest) eng::Prefs::setFloat(bestKey, runTime_);
    const std::string starsKey = keys::IndexedKey(keys::kLevelStars, level);
    eng::Prefs::setInt(starsKey, std::max(stars, eng::Prefs::getInt(starsKey)));
    // Only coins already stored when the canvas is first seen are counted.
    const int earned = eng::Prefs::getInt(keys::kPlayerCoins) - coinsAtStart_;

    if (eng::Text* t = timeText.get())
        t->text = "Time " + Clock(runTime_) + (parTime > 0 ? "   (par " + Clock(parTime) + ")" : "");
    if (eng::Text* t = coinsText.get()) t->text = "+" + std::to_string(earned) + " coins";
    for (int i = 0; i < kMaxStars; ++i)
        if (eng::Image* star = this->stars[i].get()) star->color = i < stars ? kStarLit : kStarUnlit;
    if (eng::Text* t = bestText.get()) t->text = newBest ? "New best time!" : "Best " + Clock(best);
    eng::Log::info("Level " + std::to_string(level) + " won in " + Clock(runTime_) + ", " +
                   std::to_string(stars) + " stars");
}
