/*
 * Builds the device and analytics side of the ads object in a single pass. The settings template
 * is created first, on a child object, because the device settings manager is then pointed at it.
 * The other components go on the ads object itself, where the fetcher looks up its siblings with
 * GetComponent.
 */
#include "game/analytics/AdsObjectSetup.h"

#include "engine/core/Scene.h"
#include "game/analytics/RemoteConfigFetcher.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/analytics/VaskSessionAnalyticsManager.h"
#include "game/device/AdsSettings.h"
#include "game/device/DeviceSettingsManager.h"
#include "game/device/GarbageMemoryManager.h"

DeviceAnalyticsPieces AddDeviceAndAnalytics(eng::GameObject& adsObject) {
    DeviceAnalyticsPieces p;
    eng::GameObject& templateObject = adsObject.scene().CreateGameObject("AdsSettings");
    templateObject.transform().SetParent(&adsObject.transform(), false);
    p.adsSettingsTemplate = &templateObject.AddComponent<AdsSettings>();
    p.adsSettingsTemplate->LoadEditorValues();

    p.deviceSettings = &adsObject.AddComponent<DeviceSettingsManager>();
    p.deviceSettings->_adsSettingsTemplate = p.adsSettingsTemplate;
    p.analysis = &adsObject.AddComponent<VaskAnalysisManager>();
    p.fetcher = &adsObject.AddComponent<RemoteConfigFetcher>();
    p.session = &adsObject.AddComponent<VaskSessionAnalyticsManager>();
    // Sets the milestone flags through pointers to the members; a flag left out of this list would
    // keep its own default.
    for (bool* flag : {&p.session->for1minutes, &p.session->for2minutes, &p.session->for3minutes,
                       &p.session->for4minutes, &p.session->for5minutes, &p.session->for10minutes,
                       &p.session->for15inutes, &p.session->for20inutes})
        *flag = true;
    p.memory = &adsObject.AddComponent<GarbageMemoryManager>();
    return p;
}
