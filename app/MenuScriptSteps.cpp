// Script steps for the menus: `expect text NAME "TEXT"` checks what a UI text object shows.
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptSteps.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace app {

void RegisterMenuScriptSteps() {
    using SR = ScriptRunner;
    SR::RegisterStep(
        "expect text",
        {[](const std::vector<std::string>& w) -> std::string {
             // The step's own two words count too, so a valid line has exactly four: "expect",
             // "text", NAME, and TEXT as a single word.
             return w.size() == 4 ? "" : "expected: expect text NAME \"TEXT\"";
         },
         [](SR& r, const SR::Step& s, std::string& why) {
             const auto& w = s.words;
             eng::GameObject* go = r.engine().FindByName(w[2]);
             // A missing object and one without a Text component both end up as null here and
             // share one failure message.
             eng::Text* text = go ? go->GetComponent<eng::Text>() : nullptr;
             if (!text) {
                 why = "no active text object named '" + w[2] + "'";
                 return SR::StepResult::Fail;
             }
             if (text->text == w[3]) return SR::StepResult::Done;
             why = "text of '" + w[2] + "' is \"" + text->text + "\", expected \"" + w[3] + "\"";
             return SR::StepResult::Fail;
         }});
}

void RegisterGameScriptSteps() {
    // Later calls return at once, so callers may call this repeatedly and each group is registered
    // from here a single time. The flag is a plain bool set before the registrations.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterMenuScriptSteps();
    RegisterMatchScriptSteps();
    RegisterLevelScriptSteps();
    RegisterHighwayScriptSteps();
}

}  // namespace app
