#pragma once
// The continue offer on the game-over canvas: the player watches a rewarded video, and only a
// video watched to the end brings the match back. A skipped video or none to show leaves the
// game over as it is, with the offer still there to try again. When the shared properties turn
// continue videos off, the offer removes itself on its first frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ads/MyAdsFunctions.h"

namespace eng {
class Text;
}

class KDX_WatchVideoToContinue : public eng::Component {
public:
    eng::Ref<eng::GameObject> content;
    float counter = 6;  // s, shown by the offer's own animation
    eng::Ref<eng::Text> counterText;

    void Start() override;

    // The offer's button: asks for the rewarded video. Without the ads layer there is no video,
    // and so no continue.
    void ContinueToGame();
    // How the video ended; a reward hides the game over, resumes play and revives the player.
    void VideoEnded(MyAdsFunctions::RewardOutcome outcome);

    bool waitingForVideo() const { return waiting_; }

private:
    bool waiting_ = false;
};
