#pragma once
// The device and analytics pieces of the ads object, in one call for the scene that builds it.
// The ads facade goes on the same object; its start-up calls
// `GetComponent<DeviceSettingsManager>()->ApplyDeviceSettings()`, and it should run before the
// analytics manager's first frame, which offers the working copy as remote defaults.
#include "engine/core/GameObject.h"

class AdsSettings;
class DeviceSettingsManager;
class GarbageMemoryManager;
class RemoteConfigFetcher;
class VaskAnalysisManager;
class VaskSessionAnalyticsManager;

struct DeviceAnalyticsPieces {
    AdsSettings* adsSettingsTemplate = nullptr;  // on the child object "AdsSettings"
    DeviceSettingsManager* deviceSettings = nullptr;
    VaskAnalysisManager* analysis = nullptr;
    RemoteConfigFetcher* fetcher = nullptr;
    VaskSessionAnalyticsManager* session = nullptr;
    GarbageMemoryManager* memory = nullptr;
};

// Adds the template (loaded from the shipped editor values), the device-settings manager, the
// analytics manager, the remote-config fetcher, the session milestones (all eight on) and the
// memory manager to `adsObject`.
DeviceAnalyticsPieces AddDeviceAndAnalytics(eng::GameObject& adsObject);
