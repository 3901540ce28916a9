#pragma once
// The dashboard's readout of the player car: speed, engine speed, gear and heat for the gauges.
// While a player car is active it stores the engine temperature under "EngineHeatValue" every
// frame, where the level's heat rules read it.
#include "engine/core/Component.h"

namespace eng {

class DashboardReadout : public Component {
public:
    static constexpr const char* kEngineHeatKey = "EngineHeatValue";

    float KMH = 0;
    float RPM = 0;
    int Gear = 0;
    bool NGear = false;
    bool engineRunning = false;
    float engineHeat = 0;

    void Update() override;
};

}  // namespace eng
