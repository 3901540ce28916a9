// Script steps for matches:
//   expect speed OP KMH                         the player vehicle's speed
//   teleport NAME X Y Z                         moves an object (by name, else by tag)
//   expect field OBJECT.COMPONENT.FIELD OP V    a public number or flag of a match component
// OP is one of == != < <= > >=; flags compare as 0 and 1 and may be written true or false.
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "app/ScriptValues.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/KDX_GameplayHandler.h"
#include "game/match/KDX_MenuHandlerGameplay.h"
#include "game/match/KDX_PlayerHandler.h"
#include "game/match/KDX_VehicleCamera.h"

namespace app {

namespace {

using SR = ScriptRunner;
using Words = std::vector<std::string>;
// Reads one field of one component type on an object; empty when the object lacks the component.
using FieldReader = std::function<std::optional<double>(eng::GameObject&)>;

// An operator added here also needs its case in Compare, which answers false for one it does not
// know.
const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">="};
constexpr double kKmhPerMs = 3.6;
// Script values are typed by hand: equal within this much.
constexpr double kEpsilon = 1e-4;

bool ValidOp(const std::string& op) {
    for (const char* o : kOps)
        if (op == o) return true;
    return false;
}

bool Compare(double a, const std::string& op, double b) {
    bool eq = std::abs(a - b) <= kEpsilon;
    if (op == "==") return eq;
    if (op == "!=") return !eq;
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a < b || eq;
    if (op == ">") return a > b && !eq;
    if (op == ">=") return a > b || eq;
    return false;
}

constexpr double kMaxTeleport = 100000;  // m from the origin, any axis

// The whole word has to be a number: "12km" is refused because stod stops after 2 of its 4
// characters. stod also accepts "inf" and "nan", which the finite test turns away. An empty result
// means the word is no value.
std::optional<double> ParseValue(const std::string& s) {
    if (s == "true") return 1.0;
    if (s == "false") return 0.0;
    try {
        std::size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::invalid_argument&) {
        // Not a number: the caller reports the word to the script's author.
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

// Shortens the six decimals of to_string for messages: "72.500000" becomes "72.5", and "90.000000"
// becomes "90." and then "90". The decimal point stops the trimming, so the zeros of 100 survive.
// Anything that rounds to zero at six decimals prints as 0 or -0.
std::string Number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The component type is named by the caller and the callable's type is deduced. The callable is
// captured by value, so the reader stays usable after this function returns. Flags turn into 0 or
// 1 through the cast, and a missing component gives an empty result, which cannot be mistaken for
// a field that is 0.
template <class C, class F>
FieldReader Read(F field) {
    return [field](eng::GameObject& go) -> std::optional<double> {
        C* c = go.GetComponent<C>();
        if (!c) return std::nullopt;
        return double(field(*c));
    };
}

// The fields tests and testers need, as "COMPONENT.FIELD".
const std::map<std::string, FieldReader>& Fields() {
    using PH = KDX_PlayerHandler;
    using GH = KDX_GameplayHandler;
    using MH = KDX_MenuHandlerGameplay;
    using VC = KDX_VehicleCamera;
    // Built on the first call and kept from then on. The script check and the step itself both
    // look fields up here, so a new field needs just one entry.
    static const std::map<std::string, FieldReader> fields = {
        {"KDX_PlayerHandler.speed", Read<PH>([](PH& c) { return c.speed; })},
        {"KDX_PlayerHandler.totalCoins", Read<PH>([](PH& c) { return c.totalCoins; })},
        {"KDX_PlayerHandler.totalEnergy", Read<PH>([](PH& c) { return c.totalEnergy; })},
        {"KDX_PlayerHandler.overSpeedCoins", Read<PH>([](PH& c) { return c.overSpeedCoins; })},
        {"KDX_PlayerHandler.energyConsumption", Read<PH>([](PH& c) { return c.energyConsumption; })},
        {"KDX_PlayerHandler.nearMisses", Read<PH>([](PH& c) { return c.nearMisses; })},
        {"KDX_PlayerHandler.combo", Read<PH>([](PH& c) { return c.combo; })},
        {"KDX_PlayerHandler.maxCombo", Read<PH>([](PH& c) { return c.maxCombo; })},
        {"KDX_PlayerHandler.comboTime", Read<PH>([](PH& c) { return c.comboTime; })},
        {"KDX_PlayerHandler.enabled", Read<PH>([](PH& c) { return c.enabled(); })},
        {"KDX_GameplayHandler.gameStarted", Read<GH>([](GH& c) { return c.gameStarted; })},
        {"KDX_GameplayHandler.position", Read<GH>([](GH& c) { return c.position; })},
        {"KDX_GameplayHandler._gameType", Read<GH>([](GH& c) { return int(c._gameType); })},
        {"KDX_GameplayHandler._dayType", Read<GH>([](GH& c) { return int(c._dayType); })},
        {"KDX_GameplayHandler.cooldownTimeForVideoAd",
         Read<GH>([](GH& c) { return c.cooldownTimeForVideoAd; })},
        {"KDX_MenuHandlerGameplay.optionsMenuOn", Read<MH>([](MH& c) { return c.optionsMenuOn; })},
        {"KDX_MenuHandlerGameplay.soundsOn", Read<MH>([](MH& c) { return c.soundsOn; })},
        {"KDX_VehicleCamera.distance", Read<VC>([](VC& c) { return c.distance; })},
        {"KDX_VehicleCamera.height", Read<VC>([](VC& c) { return c.height; })},
        {"KDX_VehicleCamera.tiltAngle", Read<VC>([](VC& c) { return c.tiltAngle; })},
        {"KDX_VehicleCamera.reverseCam", Read<VC>([](VC& c) { return c.reverseCam; })},
        {"KDX_VehicleCamera.highwayCam", Read<VC>([](VC& c) { return c.highwayCam; })},
    };
    return fields;
}

// An active object by name, else by tag ("Player" is the player vehicle's tag).
eng::GameObject* FindObject(eng::Engine& e, const std::string& name) {
    // A name match wins over a tag, so an object actually named "Player" would be picked ahead of
    // one that merely carries that tag.
    if (eng::GameObject* go = e.FindByName(name)) return go;
    std::vector<eng::GameObject*> tagged = e.FindAllWithTag(name);
    // The tag search may return inactive objects, so the first active one is taken.
    for (eng::GameObject* go : tagged)
        if (go->activeInHierarchy()) return go;
    return nullptr;
}

// Shared check for steps that end in an operator and a value, with opAt the operator's index.
// "expect speed >= 80" has opAt 2 and must be exactly 4 words long. The length is tested first
// because the lines after it index the words. An empty string means the step is well formed.
std::string CheckCompare(const Words& w, std::size_t opAt, const char* usage) {
    if (w.size() != opAt + 2) return std::string("expected: ") + usage;
    if (!ValidOp(w[opAt])) return "unknown comparison '" + w[opAt] + "'";
    if (!ParseValue(w[opAt + 1])) return "not a number: '" + w[opAt + 1] + "'";
    return {};
}

}  // namespace

void RegisterMatchScriptSteps() {
    // A second call returns here, so the steps are registered once per process.
    static bool done = false;
    if (done) return;
    done = true;

    SR::RegisterStep("expect speed",
                     {[](const Words& w) { return CheckCompare(w, 2, "expect speed OP KMH"); },
                      [](SR& r, const SR::Step& s, std::string& why) {
                          const Words& w = s.words;
                          eng::GameObject* player = FindObject(r.engine(), "Player");
                          if (!player) {
                              why = "no player vehicle";
                              return SR::StepResult::Fail;
                          }
                          // The physics body is preferred, converted from m/s: 25 m/s gives 90.
                          // The length of the velocity has no sign and includes sideways and
                          // vertical motion, so reversing or falling also reads as a positive
                          // speed. Without a body the player component's own speed is used as
                          // km/h, and with neither the value stays 0.
                          double kmh = 0;
                          if (auto* body = player->GetComponent<eng::Rigidbody>())
                              kmh = double(glm::length(body->velocity())) * kKmhPerMs;
                          else if (auto* rules = player->GetComponent<KDX_PlayerHandler>())
                              kmh = rules->speed;
                          // The value is dereferenced without a test: this relies on the check
                          // above having refused words that do not parse. The same holds for the
                          // other steps here.
                          if (Compare(kmh, w[2], *ParseValue(w[3]))) return SR::StepResult::Done;
                          why = "speed is " + Number(kmh) + " km/h, expected " + w[2] + " " + w[3];
                          return SR::StepResult::Fail;
                      }});

    SR::RegisterStep("teleport",
                     {[](const Words& w) -> std::string {
                          if (w.size() != 5) return "expected: teleport NAME X Y Z";
                          double v;
                          // Words 2 to 4 are the coordinates. The limit applies to each axis by
                          // itself, and the first bad word is the one reported.
                          for (std::size_t i = 2; i < 5; ++i)
                              if (!ParseScriptNumber(w[i], -kMaxTeleport, kMaxTeleport, v))
                                  return "not a number: '" + w[i] + "' (metres, up to 100000 either way)";
                          return {};
                      },
                      [](SR& r, const SR::Step& s, std::string& why) {
                          const Words& w = s.words;
                          eng::GameObject* go = FindObject(r.engine(), w[1]);
                          if (!go) {
                              why = "no active object named or tagged '" + w[1] + "'";
                              return SR::StepResult::Fail;
                          }
                          // Only the position is set; the step leaves rotation and any velocity of
                          // a body as they are. Coordinates are narrowed to float, which near the
                          // 100000 m limit resolves to about 8 mm.
                          go->transform().setPosition(
                              {float(*ParseValue(w[2])), float(*ParseValue(w[3])), float(*ParseValue(w[4]))});
                          return SR::StepResult::Done;
                      }});

    SR::RegisterStep(
        "expect field",
        {[](const Words& w) -> std::string {
             // Runs first because it settles the number of words, so the lines below can read the
             // third one.
             if (std::string why = CheckCompare(w, 3, "expect field OBJECT.COMPONENT.FIELD OP VALUE");
                 !why.empty())
                 return why;
             // The first dot ends the object's name: "Player.KDX_PlayerHandler.speed" gives
             // "Player" and "KDX_PlayerHandler.speed", the latter being the key in the field
             // table. An object whose name contains a dot therefore cannot be addressed.
             std::size_t dot = w[2].find('.');
             if (dot == std::string::npos || dot == 0)
                 return "expected OBJECT.COMPONENT.FIELD, got '" + w[2] + "'";
             if (!Fields().count(w[2].substr(dot + 1)))
                 return "no readable field '" + w[2].substr(dot + 1) + "'";
             return {};
         },
         [](SR& r, const SR::Step& s, std::string& why) {
             const Words& w = s.words;
             // Must split at the same dot as the check, since at() below throws for a key that is
             // not in the table.
             std::size_t dot = w[2].find('.');
             std::string object = w[2].substr(0, dot), field = w[2].substr(dot + 1);
             eng::GameObject* go = FindObject(r.engine(), object);
             if (!go) {
                 why = "no active object named or tagged '" + object + "'";
                 return SR::StepResult::Fail;
             }
             std::optional<double> v = Fields().at(field)(*go);
             if (!v) {
                 // The field is cut at its dot so that the message names just the component, as in
                 // "'Player' has no KDX_VehicleCamera".
                 why = "'" + object + "' has no " + field.substr(0, field.find('.'));
                 return SR::StepResult::Fail;
             }
             // Judged on the spot: the step passes or fails with the value it finds and does not
             // wait for it to change.
             if (Compare(*v, w[3], *ParseValue(w[4]))) return SR::StepResult::Done;
             why = w[2] + " is " + Number(*v) + ", expected " + w[3] + " " + w[4];
             return SR::StepResult::Fail;
         }});
}

}  // namespace app
