#pragma once
// A mud pit. The truck that drives in is stuck for at least 5 s: braked, nearly powerless and
// heavy, with the hook button shown. After that the brake lets go, and the tow hook or power
// mode brings it out. Inside, the wheels throw mud while the player gives throttle, and a full
// press of the throttle plays the mud sound once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class CarController;
class GameObject;
class Rigidbody;
}  // namespace eng
class CustomScript;
class GamePlayHandler;

class mudDetectorScript : public eng::Component {
public:
    static constexpr float kStuckTorque = 10;
    static constexpr float kStuckMass = 12000;  // kg while stuck
    static constexpr float kFreedMass = 7500;   // kg after leaving a finished mud
    static constexpr float kStuckTime = 5;      // s of game time
    static constexpr int kLookupFrames = 3;

    eng::Ref<eng::GameObject> Playervehicle;
    eng::Ref<eng::GameObject> mudfalse_object;  // holder of the tow's release volume
    eng::Ref<eng::GameObject> mud_particle;     // first two children: the wheel sprays
    float initialTorque = 0;
    bool true_race = false;   // the truck is in the mud
    bool check_hook = false;  // the stuck phase is over; the tow release clears it

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    int soundPlayed() const { return play; }

private:
    void Sprays(bool on);
    eng::Routine StuckPhase();

    eng::Ref<eng::CarController> carController;
    int counter = 0;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<CustomScript> CS;
    eng::Ref<GamePlayHandler> gph;
    int play = 0;
};
