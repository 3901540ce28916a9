#pragma once
// The career level's script: creates the level's content, hides the Next button on the last
// level, starts the tow hook, switches power mode, and watches the engine heat (an alarm from
// 75 degrees, a failed level above 95).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace eng {
class CarController;
class GameObject;
class Image;
class Scrollbar;
}  // namespace eng
class GamePlayHandler;
class HookStart;
class mudDetectorScript;

class CustomScript : public eng::Component {
public:
    static constexpr float kPowerTorque = 8000;  // N·m added in power mode
    static constexpr float kPowerHeatRate = 10;
    static constexpr float kPowerCoolRate = 3;
    static constexpr float kNormalHeatRate = 0.8f;
    static constexpr float kNormalCoolRate = 20;
    static constexpr float kAlarmHeat = 75;     // degrees: above it the alarm shows
    static constexpr float kFailHeat = 95;      // degrees: above it the level is failed
    static constexpr float kFullBarHeat = 100;  // degrees at a full heat bar
    static constexpr int kLastLevel = 14;
    static constexpr int kLookupFrames = 3;

    float initialTorque = 0;   // the car's base torque
    bool PowerStatus = false;  // power mode on
    eng::Ref<eng::AudioSource> hooksound;
    std::vector<eng::Ref<eng::GameObject>> LevelIntro;
    std::vector<eng::PrefabRef> LevelsArray;  // career contents by level index
    int SelectedLevel = 0;
    eng::Ref<eng::Image> EngineCoolBar;  // fill = temperature / 100
    eng::Ref<eng::GameObject> Wheel_power;
    eng::Ref<eng::GameObject> nextbutton;
    eng::Ref<eng::GameObject> restartbutton;
    int wheelDirection = 0;
    eng::Ref<eng::GameObject> heatalarm;

    void Start() override;
    void Update() override;

    void HookStartClicked();
    void PowerON();
    void PowerOff();
    void level1Intro() {}

    float heatEngineValue() const { return heatEngineValue_; }
    eng::GameObject* levelContent() const { return content_.get(); }

private:
    void ReadHeat();

    eng::Ref<eng::CarController> carController;
    int counter = 0;
    float powerTorque = 0;
    bool poweredOn_ = false;  // a PowerON in this level set `powerTorque`
    eng::Ref<HookStart> hk;
    float heatEngineValue_ = 0;
    eng::Ref<eng::Scrollbar> scroll;
    eng::Ref<GamePlayHandler> GPH;
    eng::Ref<mudDetectorScript> mds;
    int levelcheck = 0;
    eng::Ref<eng::GameObject> content_;
};
