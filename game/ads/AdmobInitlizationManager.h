#pragma once
// Starts the ad SDK shortly after the game starts and then raises its start-up event, to which
// the app-open launcher ties its first load.
#include "engine/core/Event.h"
#include "game/shell/GenericSingletonClass.h"

class AdmobInitlizationManager : public GenericSingletonClass<AdmobInitlizationManager> {
public:
    static constexpr float kGameDelay = 1;      // s of game time before the start-up
    static constexpr float kRealtimeDelay = 2;  // s of real time when the game is paused

    static eng::Event<>& admobSdkInitializationAddition();

    void Start() override;

private:
    eng::Routine StartSdk();
};
