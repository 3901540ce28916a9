#pragma once
// Loading scene: when enabled, waits a fixed 5 seconds and loads the main menu.
#include <string>

#include "engine/core/Component.h"

class MySplashScene : public eng::Component {
public:
    static constexpr float kWaitSeconds = 5.0f;

    void OnEnable() override;
    const std::string& sceneName() const { return sceneName_; }

private:
    eng::Routine LoadAfterWait();
    std::string sceneName_ = "MainMenu";
};
