/*
 * Stores the consent form's flag in the preferences, saving at once. Only the value 1 counts as
 * shown.
 */
#include "game/ads/GoogleAppTrackingConstants.h"

#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

void GoogleAppTrackingConstants::setAppTracking(std::int32_t target) {
    eng::Prefs::setInt(keys::kGoogleAppTracking, target);
    eng::Prefs::save();
}

bool GoogleAppTrackingConstants::hasShownGpAppTrackiing() {
    return eng::Prefs::getInt(keys::kGoogleAppTracking, 0) == 1;
}
