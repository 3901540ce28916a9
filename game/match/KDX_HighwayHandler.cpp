/*
 * Finds the scene's highway handler through the shared SceneInstance lookup.
 */
#include "game/match/KDX_HighwayHandler.h"

#include "game/match/SceneInstance.h"

KDX_HighwayHandler* KDX_HighwayHandler::Instance() {
    return match::SceneInstance<KDX_HighwayHandler>();
}
