#pragma once
// A volume level slider of the Options panel, music or effects: it shows the stored level, and
// moving it stores the new one and applies it to the mix at once. The master sound switch stays
// apart and mutes both. The levels are applied at every scene start, so they hold in play as in
// the menus.
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {
class Slider;
}

class VolumeLevel : public eng::Component {
public:
    static constexpr float kDefault = 1;  // a new player hears everything at full level

    eng::AudioBus bus = eng::AudioBus::Music;
    eng::Ref<eng::Slider> slider;  // 0..1

    // The stored key of a bus's level.
    static std::string_view KeyOf(eng::AudioBus bus);
    // The stored level of a bus, 0..1 (an out-of-range stored value is clamped).
    static float Stored(eng::AudioBus bus);
    // Puts both stored levels on the mix.
    static void ApplyStored();

    void Start() override;
    void OnDestroy() override;

private:
    eng::Event<float>::Token token_ = 0;
};
