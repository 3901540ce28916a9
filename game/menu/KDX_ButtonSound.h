#pragma once
// The click of a menu button: the shared interface click plays once whenever the button on the
// same object is clicked, by the pointer or by a script.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class KDX_ButtonSound : public eng::Component {
public:
    eng::Ref<eng::Button> button;  // the button on this object, taken at creation

private:
    eng::Event<>::Token token_ = 0;

public:
    void Awake() override;
    void OnDestroy() override;
    // Plays the click clip of the shared properties as a one-shot interface sound.
    void OnPointerClick();
};
