/*
 * Registers four script steps that set the engine's input state or ask the renderer for a picture.
 * Each step is a pair of functions: the first checks the words and returns an error text, empty
 * when they are fine; the second acts and answers Done, Wait or Fail. The second indexes the words
 * without checking, so it relies on the first having passed. A step that takes more than one frame
 * answers Wait and uses stepElapsed to tell its first pass from later ones.
 */
#include "app/FrontEndSteps.h"

#include <cctype>
#include <cstdlib>

#include "app/ScriptRunner.h"
#include "app/ScriptValues.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace app {

namespace {

using Words = std::vector<std::string>;
using SR = ScriptRunner;

// "Horizontal" and "Vertical" are axes, "tilt" leans the phone sideways; anything else is a key
// or button, by its lower-case name ("space", "h", "Fire1" is "fire1").
enum class InputKind { Axis, Tilt, Key };
// The match is exact, so "horizontal" in lower case is taken as a key, not as the axis.
InputKind KindOf(const std::string& name) {
    if (name == "Horizontal" || name == "Vertical") return InputKind::Axis;
    if (name == "tilt") return InputKind::Tilt;
    return InputKind::Key;
}
std::string KeyOf(const std::string& name) {
    std::string k = name;
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
// An input's value: an axis or the tilt from -1 to 1, a key 0 or 1.
bool ParseNumber(const std::string& s, double& out) {
    return ParseScriptNumber(s, -1, 1, out);
}
void SetTilt(eng::InputState& in, float x) {
    // Only x changes while y stays at -1, so 0 is upright and 1 gives {1, -1, 0}, a lean of 45
    // degrees.
    in.SetAcceleration({x, -1.0f, 0.0f});
}

}  // namespace

void RegisterFrontEndSteps() {
    // The step's own name is the first word, so "hold Fire1 1" has three. The number is parsed
    // here only to validate it. Nothing in this step lets go of the input again; that takes a
    // release or another hold.
    SR::RegisterStep("hold", {[](const Words& w) -> std::string {
                                  double v;
                                  return (w.size() == 3 && ParseNumber(w[2], v))
                                             ? ""
                                             : "expected: hold INPUT VALUE (-1 to 1)";
                              },
                              [](SR& r, const SR::Step& s, std::string&) {
                                  double v = 0;
                                  // Parsed a second time, because the checker has no way to hand
                                  // its value on. The result is not tested, as the same word has
                                  // already passed.
                                  ParseNumber(s.words[2], v);
                                  eng::InputState& in = r.engine().input();
                                  switch (KindOf(s.words[1])) {
                                      case InputKind::Axis:
                                          in.SetAxis(s.words[1], float(v));
                                          break;
                                      case InputKind::Tilt:
                                          SetTilt(in, float(v));
                                          break;
                                      case InputKind::Key:
                                          // Any value but 0 presses the key, so 0.2 and -1 do the
                                          // same as 1.
                                          in.SetKey(KeyOf(s.words[1]), v != 0);
                                          break;
                                  }
                                  return SR::StepResult::Done;
                              }});
    SR::RegisterStep("release", {[](const Words& w) -> std::string {
                                     return w.size() == 2 ? "" : "expected: release INPUT";
                                 },
                                 [](SR& r, const SR::Step& s, std::string&) {
                                     eng::InputState& in = r.engine().input();
                                     switch (KindOf(s.words[1])) {
                                         case InputKind::Axis:
                                             in.ClearAxis(s.words[1]);
                                             break;
                                         case InputKind::Tilt:
                                             // A tilt is released by going back to upright, {0,
                                             // -1, 0}.
                                             SetTilt(in, 0);
                                             break;
                                         case InputKind::Key:
                                             // Lower-cased just as in hold, so "release fire1"
                                             // lets go of what "hold Fire1 1" pressed.
                                             in.SetKey(KeyOf(s.words[1]), false);
                                             break;
                                     }
                                     return SR::StepResult::Done;
                                 }});
    // A tap: down for one frame, so that the game sees the key go down and then up.
    SR::RegisterStep("key",
                     {[](const Words& w) -> std::string { return w.size() == 2 ? "" : "expected: key NAME"; },
                      [](SR& r, const SR::Step& s, std::string&) {
                          eng::InputState& in = r.engine().input();
                          std::string k = KeyOf(s.words[1]);
                          // On the first pass no time has elapsed: the key goes down and Wait
                          // keeps the step current. Once a frame has advanced the clock, the next
                          // pass lets the key up and finishes. Releasing it in the same pass would
                          // leave the game no frame in which to see it down.
                          if (r.stepElapsed() <= 0) {
                              in.SetKey(k, true);
                              return SR::StepResult::Wait;
                          }
                          in.SetKey(k, false);
                          return SR::StepResult::Done;
                      }});
    SR::RegisterStep(
        "screenshot",
        {[](const Words& w) -> std::string { return w.size() == 2 ? "" : "expected: screenshot FILE"; },
         [](SR& r, const SR::Step& s, std::string& why) {
             // A missing window counts as Done rather than Fail, so one script can run both with a
             // window and headless.
             eng::RenderSystem* rs = eng::RenderSystem::Of(r.engine());
             if (!rs || !rs->hasWindow()) {
                 eng::Log::info("screenshot " + s.words[1] + " skipped: no window");
                 return SR::StepResult::Done;
             }
             // Asked for on the first pass only; the later passes just follow the request, instead
             // of starting another capture each time.
             if (r.stepElapsed() <= 0) {
                 rs->RequestScreenshot(s.words[1]);
                 return SR::StepResult::Wait;
             }
             // The error is read only after the capture is no longer pending, when its outcome is
             // known. Its text goes into why, which tells the runner the cause of the failure.
             if (rs->screenshotPending()) return SR::StepResult::Wait;
             if (!rs->screenshotError().empty()) {
                 why = rs->screenshotError();
                 return SR::StepResult::Fail;
             }
             return SR::StepResult::Done;
         }});
}

}  // namespace app
