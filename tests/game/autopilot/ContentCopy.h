#pragma once
// A copy of the shipped data folder that a test may add files to (a free-roam map, a level),
// pointed at by TOWLINE_CONTENT_DIR while it lives, for the engines made meanwhile and the
// binaries started meanwhile.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Content.h"
#include "tests/support/TestWorld.h"

namespace autopilot_test {

class ContentCopy {
public:
    ContentCopy() {
        const char* before = std::getenv("TOWLINE_CONTENT_DIR");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        std::filesystem::copy(content::DefaultContentDir(), dir(), std::filesystem::copy_options::recursive);
        ::setenv("TOWLINE_CONTENT_DIR", dir().c_str(), 1);
    }
    ~ContentCopy() {
        if (had_)
            ::setenv("TOWLINE_CONTENT_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("TOWLINE_CONTENT_DIR");
    }
    std::filesystem::path dir() const { return tmp_.path() / "data"; }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir() / relative).parent_path());
        std::ofstream(dir() / relative) << text;
    }

private:
    testing_support::TempDir tmp_;
    bool had_ = false;
    std::string saved_;
};

// A loop on open ground: out, across and back, about 60 m.
inline constexpr const char* kLoopMap = R"({"title": "Loop", "props": [], "route": [
    {"to": [0, 20], "speed": 6, "do": ["start", "drive"]}, {"to": [15, 35], "speed": 6}, {"to": [30, 20], "speed": 6}]})";

}  // namespace autopilot_test
