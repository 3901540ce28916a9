#pragma once
// The one reader of level and free-roam map files. A file is checked whole before anything of it
// is built: every count, size, position and time has a range, every number is finite, and each
// kind's own fields have the type and range its builder expects. A file that fails says why, in
// one line naming the piece and the field.
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/autopilot/RouteLeg.h"

namespace content {

// The ranges a level or map file may use. The courses keep within about 350 m of the centre;
// the caps leave room for bigger maps while refusing the values that would stall or break play.
inline constexpr std::size_t kMaxLevelFileBytes = 1u << 20;
inline constexpr int kMaxLevelFileDepth = 6;
inline constexpr std::size_t kMaxLevelProps = 1000;
inline constexpr std::size_t kMaxRouteLegs = 500;
inline constexpr std::size_t kMaxLegActions = 32;
inline constexpr float kMaxCoordinate = 2000;  // m from the spawn point, any axis
inline constexpr float kMaxPropSize = 1000;    // m, any side
inline constexpr float kMaxAngle = 360;        // degrees, either way
inline constexpr float kMaxParTime = 3600;     // s
inline constexpr float kMaxRouteSpeed = 40;    // m/s, either way
inline constexpr float kMaxRouteWait = 600;    // s of a "wait SECONDS" action
inline constexpr std::size_t kMaxTextLength = 2000;

struct CareerProp {
    std::string kind;     // a registered kind: "goal", "rock", "hill", "coin", ...
    std::string id;       // optional name other pieces refer to
    glm::vec3 position;   // m, centre, in the spawn point's frame (x right, z ahead, y up from the ground)
    glm::vec3 size;       // m
    float pitch = 0;      // degrees about x; negative lifts the far end
    float yaw = 0;        // degrees about y
    nlohmann::json data;  // the whole entry, for the kind's own fields (checked by the reader)
};

// A leg of the autopilot's route (see game/autopilot/RouteLeg.h).
using ::RouteLeg;

struct CareerLevel {
    int index = 0;
    std::string title;
    std::string about;             // what the level teaches, for the level list and the note
    std::string biome = "meadow";  // "meadow", "forest", "desert" or "canyon": the country round it
    float parTime = 0;             // s, a good time for a person; 0 when not set
    std::vector<CareerProp> props;
    std::vector<RouteLeg> route;
};

// Whether a piece kind is known (the registry of piece builders, in the game).
using IsPropKind = std::function<bool(const std::string& kind)>;

// Reads a level (or free-roam map) document; throws std::runtime_error with the reason.
CareerLevel ReadLevelDocument(int index, const nlohmann::json& document, const IsPropKind& isKind);
// The same from a file's text, within the size and depth caps.
CareerLevel ReadLevelText(int index, std::string_view text, const IsPropKind& isKind);

}  // namespace content
