#pragma once
// The rating dialog: five stars, a rate button that stays disabled until a star is chosen, and a
// final panel for ratings of three stars and more. Play pauses behind it.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class NativeAndroidRateDialogListener : public eng::Component {
public:
    static constexpr int kGoodRating = 3;  // star index from which the player is sent to rate

    eng::SpriteRef passiveStar;
    eng::SpriteRef activeStar;
    eng::Ref<eng::Text> title;
    std::vector<eng::Ref<eng::Image>> stars;
    eng::Ref<eng::GameObject> finalPanel;
    eng::Ref<eng::Button> rateButton;
    eng::Ref<eng::Button> exitButton;
    int index = 1;

    void Start() override;
    void starsClicked(eng::GameObject& star);
    void rateInStoreClicked();
    void laterBtnClicked();
};
