#pragma once
// The career levels as data: content/data/levels/levelN.json lists what level N lays out around
// its spawn point (the goal, the rocks beside the trail, the little hills, the coins off the
// line, and whatever other kinds of piece are registered), the route the autopilot drives, and
// the par time. The builder turns it into the level's objects in the gameplay scene. A level
// without a file gets nothing.
//
// Piece kinds are registered by name (RegisterCareerProp); each kind's builder gets the piece's
// own object, already placed, and its JSON entry for whatever extra fields the kind reads. A piece
// may carry an "id" so that others can point at it (a checkpoint at the next one, a mud pit at
// its release volume); such links are made once every piece is built (PropContext::Later).
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/LevelFile.h"
#include "engine/render/Material.h"
#include "game/autopilot/RouteLeg.h"
#include "game/levels/PropShapes.h"

namespace eng {
class BoxCollider;
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace content {

// The level read from its file, or nothing when the file is missing or malformed (logged).
std::optional<CareerLevel> FindCareerLevel(int index);
// Reads a level or map file under the content folder: nothing when it is missing, or malformed
// or out of range (logged, and the reason put in `why` when given).
std::optional<CareerLevel> ReadLevelFile(const std::filesystem::path& file, int index,
                                         std::string* why = nullptr);
// Reads a level (or free-roam map) document with the registered piece kinds (LevelFile.h);
// throws std::runtime_error on a malformed one.
CareerLevel ParseCareerLevel(int index, const nlohmann::json& document);

// What a piece's builder can reach while the level is built.
struct PropContext {
    eng::Scene& scene;
    eng::GameObject& root;       // the level's root, on the spawn point's ground
    eng::GameObject* coinLabel;  // the "+10" label coins show, if the scene has one
    const CareerLevel& level;
    std::map<std::string, eng::GameObject*> byId;  // pieces with an "id"
    std::vector<std::function<void()>> links;      // run after every piece is built

    // The piece with that id; throws std::runtime_error naming the level when there is none.
    eng::GameObject& Piece(const std::string& id) const;
    void Later(std::function<void()> link) { links.push_back(std::move(link)); }
    // A child of `parent` (the root when null) at a local position.
    eng::GameObject& Child(const std::string& name, eng::GameObject* parent, glm::vec3 localPosition);
};

using PropBuilder = std::function<void(PropContext&, const CareerProp&, eng::GameObject&)>;

// Adds a kind of piece. A later registration of the same name replaces the earlier one.
void RegisterCareerProp(const std::string& kind, PropBuilder builder);
bool IsCareerPropKind(const std::string& kind);

// The shared looks and colliders the piece builders use.
using levels::PropCollider;
using levels::PropLook;

// Builds the level under one "CareerLevel:N" object placed on the spawn point's ground, with
// the start-up piece that readies the player's truck. Coins show `coinLabel` when taken, if any.
// Returns that root. A piece that fails to build throws, and nothing of the level is left in
// the scene.
eng::GameObject& BuildCareerLevel(eng::Scene& scene, const CareerLevel& level, const eng::Transform& spawn,
                                  eng::GameObject* coinLabel = nullptr);

}  // namespace content
