#pragma once
// The pause menu's "Save replay": the run so far goes into the replay library's saved folder
// under a name made of the level and the moment, and the label says where, so a tester can
// attach the file to a bug report.
#include <ctime>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class ReplaySaver : public eng::Component {
public:
    eng::Ref<eng::Text> savedText;  // "Saved as <file>" or why not
    std::string lastSaved;          // the file of the last save, empty before one

    void SaveReplay();
    // "career3-20261224-201500": the run's mode and level and the local time, a name the
    // library takes as it is.
    static std::string NameFor(const std::string& mode, int index, std::time_t when);
};
