#pragma once
// The automation script runner: one step a line, '#' starts a comment. It runs after each frame;
// a step that waits (a scene, an object, time) holds the script until it is satisfied or times
// out. A failed step ends the run with a message naming the line.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
class Engine;
}

namespace app {

class ScriptRunner {
public:
    enum class Status { Running, Finished, Failed };
    enum class StepResult { Done, Wait, Fail };

    struct Step {
        int line = 0;
        std::string text;
        std::vector<std::string> words;
        std::string kind;  // the registered key that runs it
    };

    // A step kind: checks its words when the script is read, then runs each frame until done.
    struct StepKind {
        // Returns an error text for malformed words, or empty.
        std::function<std::string(const std::vector<std::string>& words)> check;
        std::function<StepResult(ScriptRunner& runner, const Step& step, std::string& reason)> run;
    };

    static std::unique_ptr<ScriptRunner> FromFile(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<ScriptRunner> FromText(const std::string& text, const std::string& name,
                                                  std::string& error);
    // Later front ends add their own steps (input, screenshots) here. The key is the first word,
    // or the first two ("expect text"): a two-word key is tried first, so a new form of a verb
    // leaves the verb's other forms alone.
    static void RegisterStep(const std::string& verb, StepKind kind);

    void Attach(eng::Engine& engine);
    Status Tick();
    const std::string& failure() const { return failure_; }
    std::size_t stepCount() const { return steps_.size(); }

    // For step implementations.
    eng::Engine& engine() { return *engine_; }
    double stepElapsed() const;  // frame-clock seconds since the current step began
    int stepRuns() const { return stepRuns_; }  // runs of the current step before this one
    // Clicks a button, or moves a slider to `value`, by its object name through the input, as a
    // finger would: the engine works it at the next frame's input step, so a recorded run has it
    // and its replay works it in the very same frame. A step that calls this on its first run
    // waits for that frame (AfterControl).
    void ClickControl(const std::string& name);
    void SetControl(const std::string& name, float value);
    // Wait on the step's first run, Done once the frame that worked the control is over.
    StepResult AfterControl() const { return stepRuns_ == 0 ? StepResult::Wait : StepResult::Done; }
    const eng::LogCapture& log() const { return *log_; }

    // Splits a line into words; double quotes group words and are removed.
    static std::vector<std::string> SplitWords(const std::string& line, std::string& error);

private:
    std::string name_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    double stepStart_ = -1;
    int stepRuns_ = 0;
    eng::Engine* engine_ = nullptr;
    std::unique_ptr<eng::LogCapture> log_;
    std::string failure_;
    bool finished_ = false;
};

}  // namespace app
