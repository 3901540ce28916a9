#pragma once
// The wait of the loading scenes. It counts game time, but real time while the game time scale
// is 0: the in-match menus can return to the start-up scene with the game still paused, and the
// chain must still reach the main menu.
#include "engine/core/Routine.h"

eng::Routine LoadingWait(float seconds);
