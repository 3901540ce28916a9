#pragma once
// Makes a label pulse whenever its text changes (the coin balance after a purchase or a reward),
// by replaying the animation on the same object from its start.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Text.h"

class KDX_TextScaler : public eng::Component {
public:
    eng::Ref<eng::Text> text;            // the own text, taken at creation
    eng::Ref<eng::Animation> animation;  // the own animation, taken at creation
    std::string oldText;

    void Awake() override;
    void Update() override;
};
