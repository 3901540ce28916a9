#include "game/match/KDX_MagicBox.h"
