/*
 * Keeps a slider, the stored preference and the audio bus level in step. Start shows the stored
 * level and subscribes to the slider, whose changes are clamped, saved under the bus's key and set
 * on the bus. ApplyStored goes from preferences to mix and needs no slider.
 */
#include "game/shell/VolumeLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/shell/PrefKeys.h"

std::string_view VolumeLevel::KeyOf(eng::AudioBus bus) {
    return bus == eng::AudioBus::Music ? keys::kMusicVolume : keys::kEffectsVolume;
}

float VolumeLevel::Stored(eng::AudioBus bus) {
    const float v = eng::Prefs::getFloat(KeyOf(bus), kDefault);
    // A NaN would pass through std::clamp, so a non-finite value becomes the default instead; a
    // stored 1.7 becomes 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kDefault;
}

void VolumeLevel::ApplyStored() {
    for (eng::AudioBus bus : {eng::AudioBus::Music, eng::AudioBus::Effects})
        eng::AudioListener::setBusVolume(bus, Stored(bus));
}

void VolumeLevel::Start() {
    eng::Slider* s = slider.get();
    if (!s) return;
    // Set without notifying, and before subscribing, so that showing the stored level does not
    // write it back.
    s->SetValueWithoutNotify(Stored(bus));
    eng::Ref<VolumeLevel> self = this;
    token_ = s->onValueChanged.Subscribe([self](float v) {
        VolumeLevel* live = self.get();
        if (!live) return;
        const float level = std::clamp(v, 0.0f, 1.0f);
        eng::Prefs::setFloat(KeyOf(live->bus), level);
        eng::AudioListener::setBusVolume(live->bus, level);
    });
}

void VolumeLevel::OnDestroy() {
    // Token 0 means no subscription, as when Start found no slider.
    if (eng::Slider* s = slider.get(); s && token_) s->onValueChanged.Unsubscribe(token_);
    token_ = 0;
}
