/*
 * Looks up its label on first use, so Display does not depend on an earlier start-up call.
 */
#include "game/menu/KDX_DisplayTotal.h"

#include <string>

#include "engine/core/GameObject.h"

void KDX_DisplayTotal::Display(int totalCoins) {
    if (!label) label = GetComponent<eng::Text>();
    eng::Text* t = label.get();
    if (!t) return;
    std::string shown = std::to_string(totalCoins);
    if (t->text != shown) t->text = std::move(shown);
}
