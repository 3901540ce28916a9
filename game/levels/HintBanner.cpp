/*
 * Shows one hint at a time: Show replaces both the text and the remaining time, and Update hides
 * the panel when that time runs out.
 */
#include "game/levels/HintBanner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/match/SceneInstance.h"

HintBanner* HintBanner::Instance() {
    return match::SceneInstance<HintBanner>();
}

void HintBanner::Show(const std::string& hint, float seconds) {
    eng::GameObject* p = panel.get();
    eng::Text* t = hintText.get();
    if (!p || !t) return;
    t->text = hint;
    left_ = seconds;
    p->SetActive(true);
}

std::string HintBanner::showing() const {
    const eng::GameObject* p = panel.get();
    const eng::Text* t = hintText.get();
    // The text object keeps its last hint after the panel is hidden, so visibility decides whether
    // there is one to report.
    return p && t && p->activeInHierarchy() ? t->text : std::string();
}

void HintBanner::Update() {
    eng::GameObject* p = panel.get();
    if (!p || !p->activeSelf()) return;
    left_ -= eng::Time::deltaTime();
    if (left_ <= 0) p->SetActive(false);
}
