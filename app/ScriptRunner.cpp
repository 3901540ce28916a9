/*
 * Reads an automation script into a list of checked steps and plays them in order as frames go by.
 * One table maps each verb to a check, used while the text is read, and a run, called from Tick
 * until it answers Done or Fail, so a malformed line refuses the script before its first step
 * runs. The runs keep no state of their own: the current step's start time and run count live in
 * the runner, and Tick resets them between steps. Attach must come before Tick, because steps
 * reach the engine and the log through it.
 */
#include "app/ScriptRunner.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/ScriptValues.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/shell/CoinWallet.h"
#include "game/shell/PrefKeys.h"

namespace app {

namespace {

using Words = std::vector<std::string>;
using SR = ScriptRunner;
constexpr double kDefaultTimeout = 30.0;  // s of frame clock
// Limit for numbers that end up as float: converting a larger double would be undefined.
constexpr double kMaxFloat = std::numeric_limits<float>::max();

// A finite number; the comparisons of `expect pref` take any.
bool ParseDouble(const std::string& s, double& out) {
    return ParseScriptNumber(s, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), out);
}
// Goes through 32 bits although `out` is a long: 3000000000 is refused here, and `expect pref`
// then takes it for a float.
bool ParseInt(const std::string& s, long& out) {
    std::int32_t v = 0;
    if (!ParseScriptInt(s, v)) return false;
    out = v;
    return true;
}

// "NAME [timeout S]" starting at words[from].
std::string CheckNameTimeout(const Words& w, std::size_t from) {
    // `from` is the index of NAME. `wait scene Menu timeout 5` has NAME at 2 and five words in
    // all, so a size of 3 or 5 passes.
    if (w.size() == from + 1) return {};
    double t;
    if (w.size() == from + 3 && w[from + 1] == "timeout" && ParseScriptSeconds(w[from + 2], t)) return {};
    return "expected NAME [timeout SECONDS] (0 to 86400 s)";
}
// Relies on CheckNameTimeout having passed the same words: a longer form can only be a timeout
// that parses, so the parse result is not looked at.
double TimeoutOf(const Words& w, std::size_t from) {
    double t = kDefaultTimeout;
    if (w.size() == from + 3) ParseScriptSeconds(w[from + 2], t);
    return t;
}

eng::GameObject* FindActive(eng::Engine& e, const std::string& name) {
    return e.FindByName(name);
}

bool ValidType(const std::string& t) {
    return t == "int" || t == "float" || t == "string";
}

// An operator outside these six compares false; the check of `expect pref` refuses it before it
// gets this far.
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

std::map<std::string, SR::StepKind>& Kinds();

// Fills the map it is handed rather than calling Kinds(): it runs inside the initialiser of the
// static there, and entering that again would be undefined. Each run indexes its words without
// testing the count, because the check beside it has passed them, so a new form needs both halves
// changed together.
void RegisterBuiltins(std::map<std::string, SR::StepKind>& k) {
    k["wait"] = {[](const Words& w) -> std::string {
                     double t;
                     if (w.size() == 2 && ParseScriptSeconds(w[1], t)) return {};
                     if (w.size() >= 3 && w[1] == "scene") return CheckNameTimeout(w, 2);
                     if (w.size() >= 4 && w[1] == "until" && w[2] == "active") return CheckNameTimeout(w, 3);
                     return "expected: wait SECONDS | wait scene NAME [timeout S] | wait until active NAME "
                            "[timeout S]";
                 },
                 [](SR& r, const SR::Step& s, std::string& why) {
                     const Words& w = s.words;
                     if (w.size() == 2) {
                         double t = 0;
                         ParseScriptSeconds(w[1], t);
                         // The small allowance keeps a sum of frame times that lands a rounding
                         // error short of `t` from costing one more frame. `wait 0` is done on its
                         // first run.
                         return r.stepElapsed() >= t - 1e-9 ? SR::StepResult::Done : SR::StepResult::Wait;
                     }
                     bool scene = w[1] == "scene";
                     std::size_t nameAt = scene ? 2 : 3;
                     const std::string& name = w[nameAt];
                     // A scene counts only once no load is pending, so the next step does not
                     // start on a scene that is about to be replaced.
                     bool ok =
                         scene ? (r.engine().activeScene().name() == name && !r.engine().sceneLoadPending())
                               : FindActive(r.engine(), name) != nullptr;
                     if (ok) return SR::StepResult::Done;
                     // Tested after success, so a target that turns up on the frame the time runs
                     // out still counts. The comparison is strict: with `timeout 0` the first run,
                     // at 0 s elapsed, still waits, and a later frame fails.
                     if (r.stepElapsed() > TimeoutOf(w, nameAt)) {
                         why = scene ? "timed out waiting for scene '" + name + "' (active: '" +
                                           r.engine().activeScene().name() + "')"
                                     : "timed out waiting for an active object named '" + name + "'";
                         return SR::StepResult::Fail;
                     }
                     return SR::StepResult::Wait;
                 }};
    k["click"] = {[](const Words& w) -> std::string { return w.size() == 2 ? "" : "expected: click NAME"; },
                  [](SR& r, const SR::Step& s, std::string& why) {
                      eng::GameObject* go = FindActive(r.engine(), s.words[1]);
                      eng::Button* b = go ? go->GetComponent<eng::Button>() : nullptr;
                      // Comes before the button test, because the click may have hidden or
                      // destroyed the button by the second run, and that is no failure.
                      if (r.stepRuns() > 0) return r.AfterControl();
                      if (!b || !b->clickable()) {
                          why = "no active, interactable button named '" + s.words[1] + "'";
                          return SR::StepResult::Fail;
                      }
                      r.ClickControl(s.words[1]);
                      return r.AfterControl();
                  }};
    k["slider"] = {[](const Words& w) -> std::string {
                       double v;
                       return (w.size() == 3 && ParseScriptNumber(w[2], -kMaxSliderValue, kMaxSliderValue, v))
                                  ? ""
                                  : "expected: slider NAME VALUE (a finite number)";
                   },
                   [](SR& r, const SR::Step& s, std::string& why) {
                       // As with `click`, the slider is looked up only on the first run; what
                       // moving it did to the screen does not matter afterwards.
                       if (r.stepRuns() > 0) return r.AfterControl();
                       eng::GameObject* go = FindActive(r.engine(), s.words[1]);
                       eng::Slider* sl = go ? go->GetComponent<eng::Slider>() : nullptr;
                       if (!sl || !sl->interactable || !sl->isActiveAndEnabled()) {
                           why = "no active slider named '" + s.words[1] + "'";
                           return SR::StepResult::Fail;
                       }
                       double v = 0;
                       ParseScriptNumber(s.words[2], -kMaxSliderValue, kMaxSliderValue, v);
                       // The limit of 1e6 either way was checked above, so the narrowing to float
                       // cannot overflow.
                       r.SetControl(s.words[1], float(v));
                       return r.AfterControl();
                   }};
    k["set"] = {[](const Words& w) -> std::string {
                    if (w.size() != 5 || w[1] != "pref" || !ValidType(w[3]))
                        return "expected: set pref KEY int|float|string VALUE";
                    double d;
                    std::int32_t i;
                    if (w[3] == "int" && !ParseScriptInt(w[4], i)) return "not a 32-bit integer: " + w[4];
                    if (w[3] == "float" && !ParseScriptNumber(w[4], -kMaxFloat, kMaxFloat, d))
                        return "not a finite float: " + w[4];
                    return {};
                },
                [](SR& r, const SR::Step& s, std::string&) {
                    auto& st = r.engine().settings();
                    const Words& w = s.words;
                    std::int32_t i = 0;
                    double d = 0;
                    // The check used the same parsers and limits, so the branch for the named type
                    // does write. The type in the script decides how the value is stored, and
                    // `expect pref` later compares by that stored type.
                    if (w[3] == "int" && ParseScriptInt(w[4], i)) st.setInt(w[2], i);
                    if (w[3] == "float" && ParseScriptNumber(w[4], -kMaxFloat, kMaxFloat, d))
                        st.setFloat(w[2], float(d));
                    if (w[3] == "string") st.setString(w[2], w[4]);
                    // The coin labels follow the wallet, not the store: they hear of this write too.
                    if (w[2] == keys::kPlayerCoins) CoinWallet::Announce();
                    return SR::StepResult::Done;
                }};
    k["expect"] = {[](const Words& w) -> std::string {
                       static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
                       if (w.size() == 5 && w[1] == "pref") {
                           for (const char* op : ops)
                               if (w[3] == op) return {};
                           return "unknown comparison '" + w[3] + "'";
                       }
                       if (w.size() == 3 && (w[1] == "active" || w[1] == "inactive" || w[1] == "log"))
                           return {};
                       return "expected: expect pref KEY OP VALUE | expect active NAME | expect inactive "
                              "NAME | expect log \"TEXT\"";
                   },
                   [](SR& r, const SR::Step& s, std::string& why) {
                       const Words& w = s.words;
                       if (w[1] == "active" || w[1] == "inactive") {
                           bool active = FindActive(r.engine(), w[2]) != nullptr;
                           // One test serves both forms: found or not found has to equal what was
                           // asked. `expect inactive` therefore also passes for a name that no
                           // object has.
                           if (active == (w[1] == "active")) return SR::StepResult::Done;
                           why = "object '" + w[2] + "' is " + (active ? "active" : "not active");
                           return SR::StepResult::Fail;
                       }
                       if (w[1] == "log") {
                           // Looks once and does not wait, so the text has to be in the captured
                           // log by now; a script that needs time puts a `wait` before it.
                           if (r.log().Contains(w[2])) return SR::StepResult::Done;
                           why = "no log line contains \"" + w[2] + "\"";
                           return SR::StepResult::Fail;
                       }
                       auto& st = r.engine().settings();
                       const std::string& key = w[2];
                       const std::string& op = w[3];
                       const std::string& want = w[4];
                       // Compare as the stored type; an absent key reads as the default of the value's type.
                       auto entries = st.entries();
                       std::optional<eng::SettingsStore::ValueType> type;
                       for (const auto& e : entries)
                           if (e.key == key) type = e.type;
                       long l;
                       double d;
                       // Tried from the narrowest type outward: for an absent key `5` reads as an
                       // int, `5.0` as a float, and `five` as a string.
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
                               // A wanted value that is no number fails under every operator, `!=`
                               // included. Comparing as double lets a stored 3 pass `>= 2.5`.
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
                               // Strings compare character by character, so a stored "10" is less
                               // than "9".
                               ok = Compare<std::string>(st.getString(key), op, want);
                               break;
                       }
                       if (ok) return SR::StepResult::Done;
                       why = "pref " + key + " is " + actual + ", expected " + op + " " + want;
                       return SR::StepResult::Fail;
                   }};
    k["quit"] = {[](const Words& w) -> std::string { return w.size() == 1 ? "" : "quit takes nothing"; },
                 [](SR& r, const SR::Step&, std::string&) {
                     // Tick looks for this verb after the step is done and reports Finished, so
                     // lines below a `quit` do not run in that call.
                     r.engine().Quit();
                     return SR::StepResult::Done;
                 }};
}

// Built on the first call, so the built-in steps are in place before RegisterStep adds to them.
// Entries are added or replaced but not erased, which is what lets Tick look a step's key up with
// at().
std::map<std::string, SR::StepKind>& Kinds() {
    static std::map<std::string, SR::StepKind> kinds = [] {
        std::map<std::string, SR::StepKind> k;
        RegisterBuiltins(k);
        return k;
    }();
    return kinds;
}

}  // namespace

// A key registered again takes the newer kind, built-ins included. Register before the script is
// read, since FromText refuses verbs it does not find. Steps hold the key and not the functions,
// so a later replacement also reaches scripts already read.
void ScriptRunner::RegisterStep(const std::string& verb, StepKind kind) {
    Kinds()[verb] = std::move(kind);
}

// `error` is set for an unclosed quote but not cleared otherwise, so callers pass an empty string.
// Quotes may open inside a word: a"b c"d gives the one word `ab cd`. There is no escape, so a word
// cannot hold a quote itself.
std::vector<std::string> ScriptRunner::SplitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuotes = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // Marks a word as begun even with nothing in it, so that "" gives an empty word, as in
            // `set pref KEY string ""`.
            have = true;
        } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
            if (have) words.push_back(cur);
            cur.clear();
            // Runs of blanks add no empty words, since only a begun word is pushed. Counting '\r'
            // as a blank lets files with CRLF line ends read the same.
            have = false;
        } else if (!inQuotes && c == '#') {
            // An unquoted '#' ends the line even inside a word: `click Play#2` clicks `Play`.
            // Names that contain one need quotes.
            break;
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuotes) error = "unclosed quote";
    if (have) words.push_back(cur);
    return words;
}

// Returns null with `error` set at the first bad line, so a runner that comes back holds only
// steps whose words passed their check.
std::unique_ptr<ScriptRunner> ScriptRunner::FromText(const std::string& text, const std::string& name,
                                                     std::string& error) {
    // FromFile limits its read already; this covers text handed in directly.
    if (text.size() > kMaxScriptBytes) {
        error = name + ": the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return nullptr;
    }
    auto runner = std::unique_ptr<ScriptRunner>(new ScriptRunner());
    runner->name_ = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so that the number in a message matches the
        // line in the file.
        ++number;
        std::string splitError;
        Words words = SplitWords(line, splitError);
        std::string where = name + ":" + std::to_string(number);
        if (!splitError.empty()) {
            error = where + ": " + splitError;
            return nullptr;
        }
        if (words.empty()) continue;
        auto it = Kinds().end();
        // A one-word line skips this lookup, having no second word to join.
        if (words.size() > 1) it = Kinds().find(words[0] + " " + words[1]);
        if (it == Kinds().end()) it = Kinds().find(words[0]);
        if (it == Kinds().end()) {
            error = where + ": unknown step '" + words[0] + "'";
            return nullptr;
        }
        if (std::string why = it->second.check(words); !why.empty()) {
            error = where + ": " + why;
            return nullptr;
        }
        // Keeps the matched key, not just the verb, so that Tick runs the same form that was
        // checked here. The raw line is kept for the failure message.
        runner->steps_.push_back({number, line, std::move(words), it->first});
    }
    return runner;
}

// The path becomes the script's name, so later messages read as path:line.
std::unique_ptr<ScriptRunner> ScriptRunner::FromFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    try {
        // A folder, a device or a huge file is no script: say so rather than run nothing or
        // read for ever.
        text = eng::ReadLimitedFile(file, kMaxScriptBytes);
    } catch (const eng::JsonLimitError& ex) {
        error = "cannot read script " + file.string() + ": " + ex.what();
        return nullptr;
    }
    return FromText(text, file.string(), error);
}

// The engine is borrowed and has to outlive the runner's use of it. Nothing here rewinds the
// script: attaching again swaps the engine and starts a new log capture, while the current step
// stays where it was.
void ScriptRunner::Attach(eng::Engine& engine) {
    engine_ = &engine;
    log_ = std::make_unique<eng::LogCapture>();
}

void ScriptRunner::ClickControl(const std::string& name) {
    engine_->input().ClickControl(name);
}

void ScriptRunner::SetControl(const std::string& name, float value) {
    engine_->input().SetControl(name, value);
}

// Is 0 on a step's first run, as Tick takes the start from this same clock just before.
double ScriptRunner::stepElapsed() const {
    return engine_->time().unscaledTime - stepStart_;
}

// Call once a frame: the run count stands for frames, and `click` and `slider` rely on that to
// know their control was worked. A failure is final, and later calls return Failed without running
// anything.
ScriptRunner::Status ScriptRunner::Tick() {
    if (!failure_.empty()) return Status::Failed;
    // Several steps may finish in one frame; a waiting step holds the rest.
    while (current_ < steps_.size()) {
        const Step& step = steps_[current_];
        // Below zero means the step has not begun. The start is taken when its turn comes, so time
        // spent in earlier steps does not count against its timeout.
        if (stepStart_ < 0) stepStart_ = engine_->time().unscaledTime;
        std::string why;
        StepResult r = Kinds().at(step.kind).run(*this, step, why);
        if (r == StepResult::Wait) {
            // Counted only after a wait, so a step sees 0 on its first run and 1 on its second.
            ++stepRuns_;
            return Status::Running;
        }
        if (r == StepResult::Fail) {
            // Gives, for example, `smoke.txt:12: click Play: no active, interactable button named
            // 'Play'`.
            failure_ = name_ + ":" + std::to_string(step.line) + ": " + step.text + ": " + why;
            return Status::Failed;
        }
        // All three move together, so the next step starts fresh within this same frame: an
        // `expect` after `wait 1` runs on the frame the wait ends.
        ++current_;
        stepStart_ = -1;
        stepRuns_ = 0;
        if (step.words[0] == "quit") return Status::Finished;
    }
    return Status::Finished;
}

}  // namespace app
