#pragma once
// Plays a replay's input back: set as the engine's input source, it gives the game each recorded
// frame's input in turn, and the front end runs each frame with the recorded clock step.
#include <cstddef>

#include "engine/core/Input.h"
#include "game/replay/ReplayFile.h"

class ReplayPlayback : public eng::InputSource {
public:
    explicit ReplayPlayback(const Replay& replay) : replay_(replay) {}

    // Whether a recorded frame is left, and its clock step.
    bool more() const { return next_ < replay_.frames.size(); }
    double nextDt() const { return more() ? replay_.frames[next_].dt : 0; }
    std::size_t framesPlayed() const { return next_; }

    bool NextInputFrame(eng::InputFrame& frame) override;
    bool NextPublished(eng::InputFrame& frame, std::vector<eng::ControlCommand>& controls) override;

private:
    const Replay& replay_;
    std::size_t next_ = 0;
    std::size_t publish_ = 0;  // the next publish of the frame last given
};
