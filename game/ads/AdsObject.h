#pragma once
// Builds the game's ads objects into the start-up scene (build position 0):
// - "AdsManager", kept across scene loads: AdController (first, so that a duplicate built when the
//   chain runs again destroys its whole object before anything else on it wakes), MyAdsFunctions,
//   ThreeTierManager, InappReviewManager, PluginCallbacksTest and the device and analytics pieces.
//   StartAdController runs on the ads object's first frame, before the analytics manager's.
// - "AdmobInitlizationManager" and "AppOpenAdLauncher", single instances kept across loads.
// - "GoogleAppTracking", the consent flow, which loads the next scene when it is done.
// Also registers the ads dialogs' templates with the engine.
#include "engine/core/Scene.h"

class AdController;

struct AdsObjectOptions {
    bool testPanel = false;  // add the ads debug panel
};

AdController& InstallAdsObject(eng::Scene& scene, AdsObjectOptions options = {});
// Asks for the debug panel in this run's ads object (--ads-test-panel); F9 toggles it any time.
void SetAdsTestPanelAtStart(bool on);
// The two rating dialogs and the two "not available" dialogs, by name.
void RegisterAdsPrefabs(eng::Engine& engine);
