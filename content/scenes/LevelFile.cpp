#include "content/scenes/LevelFile.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/JsonLimits.h"

namespace content {

namespace {

using json = nlohmann::json;

// What a kind's own field holds, for the table below.
enum class FieldType { Number, Count, Bool, Text, Vec3, Colour, Points2, Points3 };

struct FieldRule {
    const char* kind;  // the piece kind, or "*" for every piece
    const char* key;
    FieldType type;
    double lo = 0, hi = 0;     // range of each number
    std::size_t maxItems = 0;  // for lists of points
    std::size_t minItems = 0;
};

// The kinds' own fields and their ranges (content/data/levels/KINDS.md). A field not listed is
// left alone; its numbers still have to be finite and within kMaxAnyNumber.
constexpr double kMaxAnyNumber = 1e6;
const FieldRule kFieldRules[] = {
    {"*", "colour", FieldType::Colour, 0, 1},
    {"checkpoint", "next", FieldType::Text},
    {"mud", "release", FieldType::Text},
    {"release", "holder", FieldType::Text},
    {"release", "shown", FieldType::Bool},
    {"ramp", "sand", FieldType::Bool},
    {"ground", "tag", FieldType::Text},
    {"stones", "rocks", FieldType::Points3, -kMaxCoordinate, kMaxCoordinate, 64, 0},
    {"stones", "rockSize", FieldType::Vec3, 0.01, 50},
    {"stones", "rockMass", FieldType::Number, 0.1, 100000},
    {"traffic", "path", FieldType::Points2, -kMaxCoordinate, kMaxCoordinate, 256, 2},
    {"traffic", "closed", FieldType::Bool},
    {"traffic", "cars", FieldType::Count, 1, 32},
    {"traffic", "start", FieldType::Number, 0, 100000},
    {"traffic", "speed", FieldType::Number, 0, 40},
    {"traffic", "stopLength", FieldType::Number, 0, 100},
    {"traffic", "stopWidth", FieldType::Number, 0, 100},
    {"load", "mass", FieldType::Number, 0.1, 10000},
    {"load", "friction", FieldType::Number, 0, 10},
    {"load", "bedOffset", FieldType::Number, -20, 20},
    {"load", "tailgate", FieldType::Number, 0, 5},
    {"rotate", "blade", FieldType::Number, 0.1, 100},
    {"beacon", "min", FieldType::Number, 0, 100},
    {"beacon", "max", FieldType::Number, 0, 100},
    {"beacon", "rate", FieldType::Number, 0, 100},
    {"beacon", "range", FieldType::Number, 0.1, 1000},
    {"beacon", "solid", FieldType::Bool},
};

std::string Num(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + " " + what);
}

double Number(const json& v, const std::string& where, double lo, double hi) {
    if (!v.is_number()) Fail(where, "is not a number");
    const double d = v.get<double>();
    if (!(d >= lo && d <= hi)) Fail(where, "is out of range (" + Num(lo) + " to " + Num(hi) + ")");
    return d;
}

std::string Text(const json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "is not a text");
    std::string s = v.get<std::string>();
    if (s.size() > kMaxTextLength)
        Fail(where, "is longer than " + std::to_string(kMaxTextLength) + " characters");
    return s;
}

glm::vec3 Vec3(const json& v, const std::string& where, double lo, double hi) {
    if (!v.is_array() || v.size() != 3) Fail(where, "is not [x, y, z]");
    return {float(Number(v[0], where, lo, hi)), float(Number(v[1], where, lo, hi)),
            float(Number(v[2], where, lo, hi))};
}

// Every number anywhere must at least be one a float holds: 1e308 would become inf.
void CheckAllNumbers(const json& v, const std::string& where) {
    if (v.is_number()) {
        Number(v, where, -kMaxAnyNumber, kMaxAnyNumber);
    } else if (v.is_array()) {
        for (const json& item : v) CheckAllNumbers(item, where);
    } else if (v.is_object()) {
        for (const auto& [key, item] : v.items()) CheckAllNumbers(item, where + "." + key);
    }
}

void CheckField(const FieldRule& rule, const json& v, const std::string& where) {
    switch (rule.type) {
        case FieldType::Number:
            Number(v, where, rule.lo, rule.hi);
            break;
        case FieldType::Count:
            if (!v.is_number_integer()) Fail(where, "is not a whole number");
            Number(v, where, rule.lo, rule.hi);
            break;
        case FieldType::Bool:
            if (!v.is_boolean()) Fail(where, "is not true or false");
            break;
        case FieldType::Text:
            Text(v, where);
            break;
        case FieldType::Vec3:
            Vec3(v, where, rule.lo, rule.hi);
            break;
        case FieldType::Colour:
            if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(where, "is not [r, g, b]");
            for (const json& c : v) Number(c, where, rule.lo, rule.hi);
            break;
        case FieldType::Points2:
        case FieldType::Points3: {
            const std::size_t dims = rule.type == FieldType::Points2 ? 2 : 3;
            if (!v.is_array()) Fail(where, "is not a list of points");
            if (v.size() > rule.maxItems || v.size() < rule.minItems)
                Fail(where, "has " + std::to_string(v.size()) + " points (" + std::to_string(rule.minItems) +
                                " to " + std::to_string(rule.maxItems) + ")");
            for (const json& pt : v) {
                if (!pt.is_array() || pt.size() != dims)
                    Fail(where,
                         dims == 2 ? "has a point that is not [x, z]" : "has a point that is not [x, y, z]");
                for (const json& c : pt) Number(c, where, rule.lo, rule.hi);
            }
            break;
        }
    }
}

CareerProp ReadProp(const json& p, std::size_t n, const IsPropKind& isKind) {
    std::string where = "piece " + std::to_string(n);
    if (!p.is_object()) Fail(where, "is not an object");
    CareerProp prop;
    auto kind = p.find("kind");
    if (kind == p.end()) Fail(where, "has no \"kind\"");
    prop.kind = Text(*kind, where + " kind");
    if (!isKind(prop.kind)) throw std::runtime_error("unknown prop kind '" + prop.kind + "'");
    where += " (" + prop.kind + ")";
    if (auto id = p.find("id"); id != p.end()) prop.id = Text(*id, where + " id");
    if (!prop.id.empty()) where = "piece '" + prop.id + "' (" + prop.kind + ")";
    auto position = p.find("position");
    if (position == p.end()) Fail(where, "has no \"position\"");
    prop.position = Vec3(*position, where + " position", -kMaxCoordinate, kMaxCoordinate);
    prop.size = glm::vec3(1);
    if (auto size = p.find("size"); size != p.end()) {
        prop.size = Vec3(*size, where + " size", 0, kMaxPropSize);
        if (prop.size.x <= 0 || prop.size.y <= 0 || prop.size.z <= 0)
            Fail(where + " size", "has a side of 0");
    }
    if (auto pitch = p.find("pitch"); pitch != p.end())
        prop.pitch = float(Number(*pitch, where + " pitch", -kMaxAngle, kMaxAngle));
    if (auto yaw = p.find("yaw"); yaw != p.end())
        prop.yaw = float(Number(*yaw, where + " yaw", -kMaxAngle, kMaxAngle));
    for (const FieldRule& rule : kFieldRules) {
        if (std::string_view(rule.kind) != "*" && rule.kind != prop.kind) continue;
        if (auto v = p.find(rule.key); v != p.end()) CheckField(rule, *v, where + " " + rule.key);
    }
    CheckAllNumbers(p, where);
    prop.data = p;
    return prop;
}

std::string ReadAction(const json& a, const std::string& where) {
    std::string action = Text(a, where);
    if (action.rfind("wait", 0) == 0) {
        // "wait SECONDS": a finite, bounded number, or the autopilot waits for ever.
        const std::string arg = action.size() > 5 ? action.substr(5) : std::string();
        char* end = nullptr;
        const double t = std::strtod(arg.c_str(), &end);
        if (action.size() < 6 || action[4] != ' ' || arg.empty() || *end != '\0' ||
            !(t >= 0 && t <= kMaxRouteWait))
            Fail(where, "\"" + action + "\" is not \"wait SECONDS\" (0 to " + Num(kMaxRouteWait) + ")");
    }
    return action;
}

RouteLeg ReadLeg(const json& leg, std::size_t n) {
    const std::string where = "route leg " + std::to_string(n);
    if (!leg.is_object()) Fail(where, "is not an object");
    RouteLeg r;
    auto to = leg.find("to");
    if (to == leg.end() || !to->is_array() || to->size() != 2) Fail(where, "has no \"to\": [x, z]");
    r.to = {float(Number((*to)[0], where + " to", -kMaxCoordinate, kMaxCoordinate)),
            float(Number((*to)[1], where + " to", -kMaxCoordinate, kMaxCoordinate))};
    if (auto speed = leg.find("speed"); speed != leg.end())
        r.speed = float(Number(*speed, where + " speed", -kMaxRouteSpeed, kMaxRouteSpeed));
    if (auto act = leg.find("do"); act != leg.end()) {
        if (act->is_array()) {
            if (act->size() > kMaxLegActions)
                Fail(where, "has more than " + std::to_string(kMaxLegActions) + " actions");
            for (const json& a : *act) r.actions.push_back(ReadAction(a, where + " do"));
        } else {
            r.actions.push_back(ReadAction(*act, where + " do"));
        }
    }
    return r;
}

}  // namespace

CareerLevel ReadLevelDocument(int index, const json& d, const IsPropKind& isKind) {
    if (!d.is_object()) throw std::runtime_error("the document is not an object");
    CareerLevel level;
    level.index = index;
    if (auto t = d.find("title"); t != d.end()) level.title = Text(*t, "title");
    if (auto a = d.find("about"); a != d.end()) level.about = Text(*a, "about");
    if (auto b = d.find("biome"); b != d.end()) {
        level.biome = Text(*b, "biome");
        if (level.biome != "meadow" && level.biome != "forest" && level.biome != "desert" &&
            level.biome != "canyon")
            throw std::runtime_error("biome \"" + level.biome + "\" is not meadow, forest, desert or canyon");
    }
    if (auto par = d.find("parTime"); par != d.end())
        level.parTime = float(Number(*par, "parTime", 0, kMaxParTime));
    auto props = d.find("props");
    if (props == d.end() || !props->is_array()) throw std::runtime_error("\"props\" is not a list of pieces");
    if (props->size() > kMaxLevelProps)
        throw std::runtime_error("\"props\" has " + std::to_string(props->size()) + " pieces (at most " +
                                 std::to_string(kMaxLevelProps) + ")");
    for (std::size_t n = 0; n < props->size(); ++n) level.props.push_back(ReadProp((*props)[n], n, isKind));
    if (auto route = d.find("route"); route != d.end()) {
        if (!route->is_array()) throw std::runtime_error("\"route\" is not a list of legs");
        if (route->size() > kMaxRouteLegs)
            throw std::runtime_error("\"route\" has more than " + std::to_string(kMaxRouteLegs) + " legs");
        for (std::size_t n = 0; n < route->size(); ++n) level.route.push_back(ReadLeg((*route)[n], n));
    }
    return level;
}

CareerLevel ReadLevelText(int index, std::string_view text, const IsPropKind& isKind) {
    return ReadLevelDocument(
        index, eng::ParseLimitedJson(text, eng::JsonLimits{kMaxLevelFileBytes, kMaxLevelFileDepth}), isKind);
}

}  // namespace content
