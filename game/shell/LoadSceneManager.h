#pragma once
// Loading component with editable values: on its first frame it schedules the load of
// `sceneName` after `delay` seconds.
#include <string>

#include "engine/core/Component.h"

class LoadSceneManager : public eng::Component {
public:
    float delay = 3;  // s
    std::string sceneName = "MainMenu";

    void Start() override;

private:
    eng::Routine LoadAfterDelay();
    void LoadScene();
};
