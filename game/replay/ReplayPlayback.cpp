/*
 * Applies recorded changes to the caller's input frame, each frame's publishes following its input
 * step.
 */
#include "game/replay/ReplayPlayback.h"

bool ReplayPlayback::NextInputFrame(eng::InputFrame& frame) {
    if (!more()) return false;
    ApplyOps(replay_.frames[next_].ops, frame);
    ++next_;
    publish_ = 0;
    return true;
}

bool ReplayPlayback::NextPublished(eng::InputFrame& frame, std::vector<eng::ControlCommand>& controls) {
    if (next_ == 0) return false;
    // `next_` has already moved on, so the frame being played is one behind it.
    const ReplayFrame& f = replay_.frames[next_ - 1];
    if (publish_ >= f.published.size()) return false;
    ApplyPublished(f.published[publish_++], frame, controls);
    return true;
}
