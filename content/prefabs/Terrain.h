#pragma once
// The ground of the gameplay scenes and its biomes. The ground is a height field: flat wherever
// the chosen level (or the free-roam maps) lays out pieces or drives, rising into the biome's
// relief away from them (rolling meadow hills, wooded ridges, dunes, mesas with rock walls), and
// on into far hills beyond the edge of the drivable ground. The flat parts stand exactly where
// the ground's solid box always was, so every route drives as it was laid out; the relief has a
// collider of its own just under the box, so it only meets a truck that leaves the route.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace eng {
class GameObject;
}

namespace content {

struct CareerLevel;

enum class Biome { Meadow, Forest, Desert, Canyon };

struct BiomeStyle {
    eng::ProceduralTexture layers[4];  // grass, dirt, rock and sand slots of the ground
    glm::vec4 groundTint;              // the ground material's colour (0.45 grey is neutral)
    float relief;                      // m, the tallest hills next to the play area
    float roughness;                   // 0 smooth swells .. 1 broken ground
    bool terraces;                     // mesas: flat tops, steep rock walls
    bool dunes;                        // long wind-shaped ridges
    glm::vec3 skyTop, skyHorizon, fog;
    float fogDensity;  // exponential squared
    float cloudCover;
    glm::vec3 mountains;               // the far range in the sky
    glm::vec4 treeLeaves, rockColour;  // for the scenery round the trails
};

// A place the ground must stay flat round: a rectangle in world x/z with a margin.
struct FlatArea {
    glm::vec2 centre;
    glm::vec2 halfSize;  // m
    float yaw = 0;       // radians about y
    bool track = false;  // a route leg: bare dirt down its middle
    float margin = 0;    // m of the half size that is margin round the piece or leg itself
};

Biome BiomeFromName(const std::string& name);  // "meadow", "forest", "desert", "canyon"; else meadow
const BiomeStyle& StyleOf(Biome biome);

// The biome of the level or map the stored choice (mode, level, map) will play.
Biome ChosenBiome();

// Everything a level lays out or drives, placed on its spawn point (x, z and heading).
void AddFlatAreas(const CareerLevel& level, glm::vec3 spawn, float spawnYaw, std::vector<FlatArea>& out);

class TerrainShape {
public:
    static constexpr float kFlatMargin = 14;   // m of level ground round every piece and route leg
    static constexpr float kRise = 80;         // m over which the relief grows to its full height
    static constexpr float kGroundHalf = 450;  // m: the drivable ground is 900 m square

    TerrainShape(Biome biome, std::vector<FlatArea> flats);
    // The ground's height at a world x, z (0 in the flat areas).
    float Height(float x, float z) const;
    // 0 on the routes, rising to 1 once clear of them.
    float Openness(float x, float z) const;
    // 1 on a route leg's driven line, fading to 0 a few metres off it.
    float Track(float x, float z) const;
    Biome biome() const { return biome_; }

private:
    float Relief(float x, float z) const;
    Biome biome_;
    std::vector<FlatArea> flats_;
};

// The fence sections and the trail sign beside a start, kept clear of the routes and of every
// piece of the level laid out on it (`level`, in the start's frame; may be absent).
struct StartScenery {
    std::vector<glm::vec2> fences;  // middles of the sections (world x, z), each running along z
    bool hasSign = false;
    glm::vec2 sign{0};  // world x, z
    bool signPointsRight = true;
    static constexpr float kFenceSection = 5;  // m
};
StartScenery PlanStartScenery(const TerrainShape& shape, glm::vec3 start, const CareerLevel* level);

// The ground for the stored choice: the chosen level on its spawn point, or in free roam the
// three maps on theirs. `spawnPoints` are the scene's, in order.
TerrainShape ChosenTerrain(const std::vector<glm::vec3>& spawnPoints);
// The same from the match controller's spawn points, once the scene is up.
TerrainShape ChosenTerrain();

// Gives `ground` its look (the height-field mesh with painted layers) and the relief's collider,
// and sets the scene's sky and fog for the biome (left alone at night but for the ground).
void BuildTerrain(eng::GameObject& ground, const TerrainShape& shape, bool night);

}  // namespace content
