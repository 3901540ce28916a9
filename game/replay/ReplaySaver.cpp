/*
 * Saves the run in progress when asked and puts the outcome in a label. SaveReplay asks the live
 * recorder for the run so far, builds a file name from its mode, index and the local time, and
 * hands that name to SaveAs. lastSaved changes only on success, so a failed save leaves the
 * earlier file's name there.
 */
#include "game/replay/ReplaySaver.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/replay/ReplayRecorder.h"

namespace {

const char* ModeName(ReplayMode m) {
    switch (m) {
        case ReplayMode::Career:
            return "career";
        case ReplayMode::FreeRoam:
            return "map";
        case ReplayMode::Highway:
            return "highway";
        case ReplayMode::Arena:
            return "arena";
    }
    return "run";
}

}  // namespace

std::string ReplaySaver::NameFor(const std::string& mode, int index, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return mode + std::to_string(index) + "-" + stamp;
}

void ReplaySaver::SaveReplay() {
    std::string message;
    ReplayRecorder* recorder = ReplayRecorder::Instance();
    if (!recorder || !recorder->recording()) {
        message = "Nothing to save: this run is not recorded";
    } else {
        // replay() returns a Replay by value; the const reference keeps that temporary alive until
        // the block ends.
        const Replay& r = recorder->replay();
        std::string why;
        if (auto file = recorder->SaveAs(NameFor(ModeName(r.mode), r.index, std::time(nullptr)), &why)) {
            lastSaved = file->string();
            message = "Saved as " + lastSaved;
            eng::Log::info("replay: saved " + lastSaved);
        } else {
            message = "Not saved: " + why;
            eng::Log::warning("replay: not saved: " + why);
        }
    }
    if (eng::Text* t = savedText.get()) t->text = message;
}
