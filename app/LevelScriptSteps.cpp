// Script steps for the offroad levels:
//   expect level win|fail   how the level has ended so far, by the panel it put up (the win panel;
//                           the game-over or overheat panel for a fail)
//   press NAME [VALUE]      works an on-screen control as a finger would: clicks a button, sets a
//                           slider-backed control (the gear selector, the power lever) to VALUE,
//                           taps a pedal; waits up to 5 s for the control to show
//   hold NAME SECONDS       holds an on-screen pedal or button down for SECONDS of game time, then
//                           lets go (a button clicks on release)
//   touch NAME              puts a finger on an on-screen pedal and leaves it there, so that
//                           several can be held at once (the accelerator and a steering button)
//   release NAME            lifts that finger
// Pedals are pressed the way a finger presses them: a pointer goes down at the pedal's centre and
// the UI decides what it hits, so a pedal that is covered or hidden fails the step.
// `hold INPUT VALUE` for keys and axes stays the front end's step: the on-screen form answers to
// the names of the dashboard's own pedals and buttons.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "app/ScriptValues.h"
#include "content/autopilot/AutopilotRun.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/vehicle/UIController.h"

namespace app {

namespace {

using SR = ScriptRunner;
using Words = std::vector<std::string>;

// The dashboard's pedals and buttons that `hold` can press.
constexpr const char* kHoldableControls[] = {"brakebutton", "gasbutton",         "leftbutton",
                                             "rightbutton", "startenginebutton", "hookbutton"};
// The pedals `touch` and `release` work; each control gets its own script finger.
constexpr const char* kPedals[] = {"brakebutton", "gasbutton", "leftbutton", "rightbutton"};
constexpr int kScriptFingerBase = 1000;  // pointer ids clear of the mouse and of touch fingers
constexpr double kControlWait = 5;       // s of frame clock a step waits for its control to show
constexpr double kStillTimeLimit = 60;   // s of frame clock a hold may outlast its game seconds

// A finite number of at most a day's seconds: the only numbers these steps take.
bool Number(const std::string& s, double& out) {
    return ParseScriptNumber(s, -kMaxScriptSeconds, kMaxScriptSeconds, out);
}

eng::GameObject* Showing(SR& r, const std::string& name) {
    return r.engine().FindByName(name);
}

int FingerOf(const std::string& name) {
    int i = 0;
    for (const char* c : kHoldableControls) {
        if (name == c) return kScriptFingerBase + i;
        ++i;
    }
    return kScriptFingerBase + i;
}

// Where a finger presses a control: the centre of its rectangle on the screen.
glm::vec2 CentreOf(eng::GameObject& go) {
    auto* rt = go.GetComponent<eng::RectTransform>();
    return rt ? rt->screenRect().center() : glm::vec2(0, 0);
}

void FingerDown(SR& r, const std::string& name, eng::GameObject& go) {
    r.engine().input().SetPointer(FingerOf(name), CentreOf(go), true);
}

void FingerUp(SR& r, const std::string& name) {
    eng::InputState& in = r.engine().input();
    const int id = FingerOf(name);
    if (eng::GameObject* go = Showing(r, name)) in.SetPointer(id, CentreOf(*go), false);
    in.RemovePointer(id);
}

// After the frame that took the finger's press: a pedal the finger did not reach is covered.
bool Reached(eng::UIController& pedal, std::string& why, const std::string& name) {
    if (pedal.held()) return true;
    why = name + " did not take the finger: something covers it";
    return false;
}

SR::StepResult WaitForControl(SR& r, const std::string& name, std::string& why) {
    if (r.stepElapsed() < kControlWait) return SR::StepResult::Wait;
    why = "no on-screen control named '" + name + "' is showing";
    return SR::StepResult::Fail;
}

// Steps that have put their click or slider move into the input: done once the frame that
// worked it is over. Through the input, the control is worked where a recorded run has it.
std::set<const SR::Step*>& Worked() {
    static std::set<const SR::Step*> worked;
    return worked;
}

// The step's control has been worked by the last frame: true once, and the step is done.
bool WorkedAlready(SR& r, const SR::Step& s) {
    if (r.stepRuns() == 0) Worked().erase(&s);  // a fresh run of the step
    return Worked().erase(&s) > 0;
}

SR::StepResult Queued(const SR::Step& s) {
    Worked().insert(&s);
    return SR::StepResult::Wait;
}

SR::StepResult Press(SR& r, const SR::Step& s, std::string& why) {
    if (WorkedAlready(r, s)) return SR::StepResult::Done;
    const std::string& name = s.words[1];
    eng::GameObject* go = Showing(r, name);
    if (!go) return WaitForControl(r, name, why);
    if (auto* slider = go->GetComponent<eng::Slider>()) {
        if (s.words.size() != 3) {
            why = name + " is a slider: give the value to set, 0 to 1";
            return SR::StepResult::Fail;
        }
        // A control that has just come up listens from its first frame: give it that frame.
        if (r.stepElapsed() <= 0) return SR::StepResult::Wait;
        if (!slider->interactable) {
            why = name + " cannot be moved";
            return SR::StepResult::Fail;
        }
        double v = 0;
        Number(s.words[2], v);
        r.SetControl(name, float(v));
        return Queued(s);
    }
    if (s.words.size() != 2) {
        why = name + " takes no value";
        return SR::StepResult::Fail;
    }
    if (auto* button = go->GetComponent<eng::Button>()) {
        if (!button->clickable()) {
            why = name + " cannot be clicked";
            return SR::StepResult::Fail;
        }
        r.ClickControl(name);
        return Queued(s);
    }
    if (auto* pedal = go->GetComponent<eng::UIController>()) {
        // A tap: the finger down for one frame.
        if (r.stepElapsed() <= 0) {
            FingerDown(r, name, *go);
            return SR::StepResult::Wait;
        }
        const bool reached = Reached(*pedal, why, name);
        FingerUp(r, name);
        return reached ? SR::StepResult::Done : SR::StepResult::Fail;
    }
    why = name + " is not a button, slider or pedal";
    return SR::StepResult::Fail;
}

// Game time each running hold began at, by its step.
std::map<const SR::Step*, double>& HoldStarts() {
    static std::map<const SR::Step*, double> starts;
    return starts;
}

SR::StepResult Hold(SR& r, const SR::Step& s, std::string& why) {
    if (WorkedAlready(r, s)) return SR::StepResult::Done;
    const std::string& name = s.words[1];
    double seconds = 0;
    Number(s.words[2], seconds);
    eng::GameObject* go = Showing(r, name);
    auto* pedal = go ? go->GetComponent<eng::UIController>() : nullptr;
    auto* button = go ? go->GetComponent<eng::Button>() : nullptr;
    auto& starts = HoldStarts();
    if (r.stepElapsed() <= 0) starts.erase(&s);  // a fresh run of the step, whatever an aborted one left
    auto started = starts.find(&s);
    const double now = r.engine().time().time;
    if (started == starts.end()) {
        if (!go) return WaitForControl(r, name, why);
        if (!pedal && !button) {
            why = name + " is not a pedal or button";
            return SR::StepResult::Fail;
        }
        if (pedal) FingerDown(r, name, *go);
        started = starts.emplace(&s, now).first;
        return SR::StepResult::Wait;
    }
    if (pedal && !Reached(*pedal, why, name)) {
        starts.erase(started);
        FingerUp(r, name);
        return SR::StepResult::Fail;
    }
    const bool over = now - started->second >= seconds - 1e-9;
    if (!over && r.stepElapsed() < seconds + kStillTimeLimit) {
        if (pedal) FingerDown(r, name, *go);  // follows the pedal should the layout move it
        return SR::StepResult::Wait;
    }
    starts.erase(started);
    if (pedal) FingerUp(r, name);
    if (!over) {
        why = "game time stood still while " + name + " was held";
        return SR::StepResult::Fail;
    }
    if (button && !pedal) {
        if (!button->clickable()) {
            why = name + " went away or cannot be clicked";
            return SR::StepResult::Fail;
        }
        r.ClickControl(name);
        return Queued(s);
    }
    return SR::StepResult::Done;
}

// A finger put down and left there: done once the pedal has taken it.
SR::StepResult Touch(SR& r, const SR::Step& s, std::string& why) {
    static std::map<const SR::Step*, bool> down;  // steps whose finger went down
    const std::string& name = s.words[1];
    if (r.stepElapsed() <= 0) down.erase(&s);
    eng::GameObject* go = Showing(r, name);
    auto* pedal = go ? go->GetComponent<eng::UIController>() : nullptr;
    if (!down.count(&s)) {
        if (!pedal) return WaitForControl(r, name, why);
        FingerDown(r, name, *go);
        down[&s] = true;
        return SR::StepResult::Wait;
    }
    down.erase(&s);
    if (pedal && Reached(*pedal, why, name)) return SR::StepResult::Done;
    if (!pedal) why = name + " went away";
    FingerUp(r, name);
    return SR::StepResult::Fail;
}

}  // namespace

void RegisterLevelScriptSteps() {
    SR::RegisterStep("expect level",
                     {[](const Words& w) -> std::string {
                          if (w.size() == 3 && (w[2] == "win" || w[2] == "fail")) return {};
                          return "expected: expect level win|fail";
                      },
                      [](SR& r, const SR::Step& s, std::string& why) {
                          const std::string outcome = content::LevelOutcome(r.engine());
                          if (outcome == s.words[2]) return SR::StepResult::Done;
                          why = outcome.empty()
                                    ? "the level has not ended yet (expected " + s.words[2] + ")"
                                    : "the level ended in a " + outcome + ", expected " + s.words[2];
                          return SR::StepResult::Fail;
                      }});
    SR::RegisterStep("press",
                     {[](const Words& w) -> std::string {
                          double v;
                          if (w.size() == 2 || (w.size() == 3 && Number(w[2], v) && v >= 0 && v <= 1))
                              return {};
                          return "expected: press NAME [VALUE 0..1]";
                      },
                      Press});
    const SR::StepKind hold{[](const Words& w) -> std::string {
                                double v;
                                if (w.size() == 3 && Number(w[2], v) && v >= 0) return {};
                                return "expected: hold " + (w.size() > 1 ? w[1] : std::string("NAME")) +
                                       " SECONDS";
                            },
                            Hold};
    for (const char* name : kHoldableControls) SR::RegisterStep(std::string("hold ") + name, hold);
    const auto noValue = [](const Words& w) -> std::string {
        return w.size() == 2 ? "" : "expected: " + w[0] + " " + w[1];
    };
    for (const char* name : kPedals) {
        SR::RegisterStep(std::string("touch ") + name, {noValue, Touch});
        SR::RegisterStep(std::string("release ") + name,
                         {noValue, [](SR& r, const SR::Step& s, std::string&) {
                              FingerUp(r, s.words[1]);
                              return SR::StepResult::Done;
                          }});
    }
}

}  // namespace app
