/*
 * Reads the stored star count on each update, but recolours the images only when it differs from
 * the count shown.
 */
#include "game/menu/LevelStarsRow.h"

#include <algorithm>

#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "game/shell/PrefKeys.h"

namespace {
constexpr glm::vec4 kLit{1, 0.83f, 0.26f, 1};
constexpr glm::vec4 kUnlit{0.32f, 0.33f, 0.36f, 0.9f};
}  // namespace

int LevelStarsRow::StoredStars(int level) {
    return std::clamp(eng::Prefs::getInt(keys::IndexedKey(keys::kLevelStars, level)), 0, kMaxStars);
}

void LevelStarsRow::OnEnable() {
    Show(StoredStars(level));
}

void LevelStarsRow::Update() {
    if (const int now = StoredStars(level); now != lit_) Show(now);
}

void LevelStarsRow::Show(int count) {
    lit_ = count;
    // A count of 2 lights stars 0 and 1 and greys star 2.
    for (int i = 0; i < kMaxStars; ++i)
        if (eng::Image* star = stars[i].get()) star->color = i < count ? kLit : kUnlit;
}
