#pragma once
// The screen has room for one full-screen ad. Every full-screen show of the game goes through
// here: a show asked for while another ad holds the screen is refused before it reaches the
// network, so the waiting ad stays loaded for a later moment instead of being spent on an error.
// The screen is claimed when the show is asked for, not when the ad opens a frame later, so two
// requests in one frame cannot both get through. It is free again when that ad closes or fails.
//
// The match's pause, game-over and win panels also hold app-open ads back while they are up: an
// ad the player did not ask for must not cover the panel they are reading. The game's own
// interstitials and rewarded videos there are shown; they were asked for at that moment.
#include <functional>

namespace eng::ads {
class FullScreenAd;
}

class FullScreenSlot {
public:
    // Claims the screen for `ad` and runs `show`; false, with `what` logged and nothing shown,
    // when the screen is taken or the ad has been destroyed.
    static bool Show(eng::ads::FullScreenAd& ad, const char* what, const std::function<void()>& show);
    static bool Busy();

    // `holder` (a panel's owner) holds app-open ads back while `hold` is true.
    static void HoldAppOpen(const void* holder, bool hold);
    static bool AppOpenHeldBack();
};
