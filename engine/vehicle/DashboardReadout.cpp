/*
 * Copies the player car's live values into the gauge fields each frame, the speed without its
 * sign; with no player car the last values stay.
 */
#include "engine/vehicle/DashboardReadout.h"

#include <cmath>

#include "engine/services/Prefs.h"
#include "engine/vehicle/CarController.h"

namespace eng {

void DashboardReadout::Update() {
    CarController* car = CarController::PlayerCar();
    if (!car) return;
    KMH = std::fabs(car->speed());
    RPM = car->engineRPM;
    Gear = car->currentGear;
    NGear = car->NGear;
    engineRunning = car->engineRunning;
    engineHeat = car->engineHeat;
    Prefs::setFloat(kEngineHeatKey, car->engineHeat);
}

}  // namespace eng
