// Script steps for the menus: `expect text NAME "TEXT"` checks what a UI text object shows.
//
// A step kind is chosen by its first word, so adding a form to `expect` means taking over the
// whole verb: the other forms (pref, active, inactive, log) are answered here exactly as the
// runner's own `expect` answers them.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Widgets.h"

namespace app {

void RegisterMenuScriptSteps();

namespace {

using Words = std::vector<std::string>;
using SR = ScriptRunner;

bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}
bool ParseInt(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

template <class T>
bool Compare(const T& a, const std::string& op, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

std::string CheckExpect(const Words& w) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    if (w.size() == 5 && w[1] == "pref") {
        for (const char* op : ops)
            if (w[3] == op) return {};
        return "unknown comparison '" + w[3] + "'";
    }
    if (w.size() == 3 && (w[1] == "active" || w[1] == "inactive" || w[1] == "log")) return {};
    if (w.size() == 4 && w[1] == "text") return {};
    return "expected: expect pref KEY OP VALUE | expect active NAME | expect inactive NAME | expect log "
           "\"TEXT\" | expect text NAME \"TEXT\"";
}

SR::StepResult ExpectText(SR& r, const Words& w, std::string& why) {
    eng::GameObject* go = r.engine().FindByName(w[2]);
    eng::Text* text = go ? go->GetComponent<eng::Text>() : nullptr;
    if (!text) {
        why = "no active text object named '" + w[2] + "'";
        return SR::StepResult::Fail;
    }
    if (text->text == w[3]) return SR::StepResult::Done;
    why = "text of '" + w[2] + "' is \"" + text->text + "\", expected \"" + w[3] + "\"";
    return SR::StepResult::Fail;
}

SR::StepResult ExpectPref(SR& r, const Words& w, std::string& why) {
    auto& st = r.engine().settings();
    const std::string& key = w[2];
    const std::string& op = w[3];
    const std::string& want = w[4];
    // Compare as the stored type; an absent key reads as the default of the value's type.
    std::optional<eng::SettingsStore::ValueType> type;
    for (const auto& e : st.entries())
        if (e.key == key) type = e.type;
    long l;
    double d;
    if (!type)
        type = ParseInt(want, l)      ? eng::SettingsStore::ValueType::Int
               : ParseDouble(want, d) ? eng::SettingsStore::ValueType::Float
                                      : eng::SettingsStore::ValueType::String;
    bool ok = false;
    std::string actual;
    switch (*type) {
        case eng::SettingsStore::ValueType::Int: {
            int v = st.getInt(key);
            actual = std::to_string(v);
            ok = ParseDouble(want, d) && Compare<double>(v, op, d);
            break;
        }
        case eng::SettingsStore::ValueType::Float: {
            float v = st.getFloat(key);
            std::ostringstream os;
            os << v;
            actual = os.str();
            ok = ParseDouble(want, d) && Compare<double>(v, op, d);
            break;
        }
        case eng::SettingsStore::ValueType::String:
            actual = "\"" + st.getString(key) + "\"";
            ok = Compare<std::string>(st.getString(key), op, want);
            break;
    }
    if (ok) return SR::StepResult::Done;
    why = "pref " + key + " is " + actual + ", expected " + op + " " + want;
    return SR::StepResult::Fail;
}

SR::StepResult RunExpect(SR& r, const SR::Step& s, std::string& why) {
    const Words& w = s.words;
    if (w[1] == "text") return ExpectText(r, w, why);
    if (w[1] == "active" || w[1] == "inactive") {
        bool active = r.engine().FindByName(w[2]) != nullptr;
        if (active == (w[1] == "active")) return SR::StepResult::Done;
        why = "object '" + w[2] + "' is " + (active ? "active" : "not active");
        return SR::StepResult::Fail;
    }
    if (w[1] == "log") {
        if (r.log().Contains(w[2])) return SR::StepResult::Done;
        why = "no log line contains \"" + w[2] + "\"";
        return SR::StepResult::Fail;
    }
    return ExpectPref(r, w, why);
}

}  // namespace

void RegisterMenuScriptSteps() {
    ScriptRunner::RegisterStep("expect", {CheckExpect, RunExpect});
}

}  // namespace app
