#pragma once
// The career level's result on the win panel: the time the run took against the level's par,
// the coins it earned (pickups and the win's reward), one to three stars by time, and the best
// time so far. The best time and the most stars are stored per level, so the level list can
// show them. It times the run in game time, so the pause menu stops its clock.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

class LevelScore : public eng::Component {
public:
    static constexpr float kTwoStarShare = 1.5f;  // within 1.5 x par: two stars; within par: three
    static constexpr int kMaxStars = 3;

    int level = 0;
    float parTime = 0;                      // s; 0 when the level sets none (a win is three stars)
    eng::Ref<eng::GameObject> winCanvas;    // recorded when it shows
    eng::Ref<eng::Text> timeText;           // "Time 0:21  (par 0:25)"
    eng::Ref<eng::Text> coinsText;          // "+260 coins"
    eng::Ref<eng::Image> stars[kMaxStars];  // lit gold for each star won, grey otherwise
    eng::Ref<eng::Text> bestText;           // "Best 0:19" / "New best time!"

    void Start() override;
    void Update() override;

    float runTime() const { return runTime_; }
    bool recorded() const { return recorded_; }
    // Stars for a winning time against a par.
    static int StarsFor(float seconds, float par);
    // "m:ss" of a time.
    static std::string Clock(float seconds);

private:
    void Record();

    float runTime_ = 0;
    int coinsAtStart_ = 0;
    bool recorded_ = false;
};
