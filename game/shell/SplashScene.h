#pragma once
// The second loading-scene component; it behaves exactly like MySplashScene.
#include <string>

#include "engine/core/Component.h"

class SplashScene : public eng::Component {
public:
    static constexpr float kWaitSeconds = 5.0f;

    void OnEnable() override;
    const std::string& sceneName() const { return sceneName_; }

private:
    eng::Routine LoadAfterWait();
    std::string sceneName_ = "MainMenu";
};
