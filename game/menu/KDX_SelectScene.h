#pragma once
// A button that chooses the gameplay scene by name (day or night).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class KDX_SelectScene : public eng::Component {
public:
    std::string sceneName = "Scene Name";

    // Hooks the button on the same object, if there is one.
    void Awake() override;
    void OnDestroy() override;
    // Stores the scene through the main menu.
    void OnClick();

private:
    eng::Event<>::Token clickToken_ = 0;
};
