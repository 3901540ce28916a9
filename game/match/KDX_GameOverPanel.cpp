/*
 * Fills the text fields of the game-over panel, skipping those that are not set.
 */
#include "game/match/KDX_GameOverPanel.h"

#include "engine/ui/Text.h"
#include "game/match/SceneInstance.h"

KDX_GameOverPanel* KDX_GameOverPanel::Instance() {
    return match::SceneInstance<KDX_GameOverPanel>();
}

void KDX_GameOverPanel::ShowReason(const std::string& reason) {
    if (eng::Text* t = reasonText.get()) t->text = reason;
}

// Leaves the reason text as it was; ShowReason sets that separately.
void KDX_GameOverPanel::Show(const std::string& text, int score) {
    if (eng::Text* t = titleText.get()) t->text = text;
    if (eng::Text* s = scoreText.get()) s->text = std::to_string(score);
}
