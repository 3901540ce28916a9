#pragma once
// Where the player is, as an IP-lookup service would tell it: the record its JSON answer is read
// into and the continents. No lookup is made: the start-up routine only waits a frame, so the
// game never sends the player's address anywhere.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class GeoLocation : public eng::Component {
public:
    enum class MyContinentName {
        Asia = 0,
        Africa = 1,
        Europe = 2,
        Oceania = 3,
        Antarctica = 4,
        SouthAmerica = 5,
        NorthAmerica = 6
    };

    struct IpApiData {
        std::string city;
        std::string country_name;
        std::string continent_code;

        // The answer read from `jsonString`; members it lacks (or gives as other than text) stay
        // empty. Text that is not a JSON object is logged as an error and gives nothing.
        static std::optional<IpApiData> CreateFromJSON(const std::string& jsonString);
    };

    void OnEnable() override;
    eng::Routine SetCountryRoutine();
};
