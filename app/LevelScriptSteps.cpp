// Script steps for the offroad levels: `expect level win|fail` checks how the level has ended so
// far, by the panel it put up (the win panel; the game-over or overheat panel for a fail).
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "engine/core/Engine.h"

namespace app {

namespace {

bool Showing(eng::Engine& engine, const char* name) {
    eng::GameObject* go = engine.FindByName(name);
    return go && go->activeInHierarchy();
}

// "win", "fail", or empty while the level is still being played.
std::string Outcome(eng::Engine& engine) {
    if (Showing(engine, "gamewinCanvas")) return "win";
    if (Showing(engine, "gameoverCanvas") || Showing(engine, "levelfail")) return "fail";
    return {};
}

}  // namespace

void RegisterLevelScriptSteps() {
    using SR = ScriptRunner;
    SR::RegisterStep("expect level",
                     {[](const std::vector<std::string>& w) -> std::string {
                          if (w.size() == 3 && (w[2] == "win" || w[2] == "fail")) return {};
                          return "expected: expect level win|fail";
                      },
                      [](SR& r, const SR::Step& s, std::string& why) {
                          const std::string outcome = Outcome(r.engine());
                          if (outcome == s.words[2]) return SR::StepResult::Done;
                          why = outcome.empty() ? "the level has not ended yet (expected " + s.words[2] + ")"
                                                : "the level ended in a " + outcome + ", expected " + s.words[2];
                          return SR::StepResult::Fail;
                      }});
}

}  // namespace app
