#pragma once
// Drives app-open ads from the scene: the first load once the SDK is up, the first ad at app
// open, and an ad on each return to the foreground unless the game itself opened a full-screen ad.
#include "engine/core/Event.h"
#include "game/shell/GenericSingletonClass.h"

namespace VaskAdmobOpenAds {

class AppOpenAdLauncher : public GenericSingletonClass<AppOpenAdLauncher> {
public:
    bool showShowOpenAdOnOpen = true;
    int showAppOpenAfterLevelNum = 0;

    // The launcher in the loaded scenes, without creating one.
    static AppOpenAdLauncher* Existing();

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void LoadAd();

private:
    eng::Event<>::Token initToken_ = 0;
};

}  // namespace VaskAdmobOpenAds
