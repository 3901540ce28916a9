/*
 * Refreshes the HUD texts each frame from the player's car, the power lever and the saved coins.
 * Each text is optional, and without a car the speed and gear keep their last wording.
 */
#include "game/match/DriveReadout.h"

#include <cmath>
#include <string>

#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "game/levels/DashboardButton.h"
#include "game/shell/PrefKeys.h"

void DriveReadout::Start() {
    // The baseline for the run: starting at 120 coins and now holding 150 shows +30.
    coinsAtStart_ = eng::Prefs::getInt(keys::kPlayerCoins);
}

void DriveReadout::LateUpdate() {
    const eng::CarController* car = eng::CarController::PlayerCar();
    if (car) {
        if (eng::Text* t = speedText.get())
            t->text = std::to_string(int(std::lround(std::abs(car->speed())))) + " km/h";
        if (eng::Text* t = gearText.get()) {
            // Neutral or a stopped engine comes before the gear number. Forward gears count from
            // 0, so currentGear 2 reads D3.
            if (car->NGear || !car->engineRunning)
                t->text = "N";
            else if (car->currentGear < 0)
                t->text = "R";
            else
                t->text = "D" + std::to_string(car->currentGear + 1);
        }
    }
    if (eng::Text* t = powerCaption.get()) {
        const eng::Slider* lever = powerLever.get();
        const bool on =
            lever && DashboardButton::PositionOf(lever->value()) == DashboardButton::kPowerOnPosition;
        t->text = on ? "Power ON" : "Power OFF";
        t->color = on ? glm::vec4(1, 0.6f, 0.2f, 1) : glm::vec4(0.85f, 0.85f, 0.85f, 1);
    }
    if (eng::Text* t = coinsText.get())
        t->text = "Coins +" + std::to_string(eng::Prefs::getInt(keys::kPlayerCoins) - coinsAtStart_);
}
