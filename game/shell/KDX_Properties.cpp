/*
 * Reads the game's tunable settings and sound clips from JSON into one asset, held per engine.
 * FromJson fills it, using ClipList and Clip for the sounds, both of which build clips through
 * AudioClipFromJson. Instance loads the asset on first use and keeps it.
 */
#include "game/shell/KDX_Properties.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace {
eng::PerEngine<std::shared_ptr<KDX_Properties>> g_instance;

std::vector<eng::AudioClipRef> ClipList(const nlohmann::json& doc, const char* key) {
    std::vector<eng::AudioClipRef> out;
    // A missing key or a value that is not an array gives an empty list. Elements have to be
    // objects, since value() throws on other types.
    if (auto it = doc.find(key); it != doc.end() && it->is_array())
        for (const auto& c : *it) out.push_back(AudioClipFromJson(c));
    return out;
}
eng::AudioClipRef Clip(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    // Null when the key is absent or not an object, so users of a single clip must allow for null.
    return (it != doc.end() && it->is_object()) ? AudioClipFromJson(*it) : nullptr;
}
}  // namespace

eng::AudioClipRef AudioClipFromJson(const nlohmann::json& j) {
    // Fields left out take defaults: an empty object becomes a one-second "tone" at 440 Hz named
    // "clip".
    auto clip =
        std::make_shared<eng::AudioClip>(j.value("name", std::string("clip")), j.value("length", 1.0f));
    clip->voice = j.value("voice", std::string("tone"));
    clip->pitchHz = j.value("pitch", 440.0f);
    return clip;
}

std::shared_ptr<KDX_Properties> KDX_Properties::FromJson(const nlohmann::json& doc) {
    auto p = std::make_shared<KDX_Properties>();
    // Each plain setting passes its own current value as the fallback, so an absent key keeps the
    // default from the class. A key present with an incompatible type throws instead.
    p->_1MMoneyForTesting = doc.value("_1MMoneyForTesting", p->_1MMoneyForTesting);
    p->minimumSpeedForOverSpeed = doc.value("minimumSpeedForOverSpeed", p->minimumSpeedForOverSpeed);
    p->timeScale = doc.value("timeScale", p->timeScale);
    p->mainMenuClips = ClipList(doc, "mainMenuClips");
    p->gameplayClipsFreeRoam = ClipList(doc, "gameplayClipsFreeRoam");
    p->gameplayClipsHighway = ClipList(doc, "gameplayClipsHighway");
    p->buttonClickAudioClip = Clip(doc, "buttonClickAudioClip");
    p->nearMissAudioClip = Clip(doc, "nearMissAudioClip");
    p->labelSlideAudioClip = Clip(doc, "labelSlideAudioClip");
    p->earnedCoin = Clip(doc, "earnedCoin");
    p->energyBuzz = Clip(doc, "energyBuzz");
    p->lowBattery = Clip(doc, "lowBattery");
    p->trafficCarsLayer = doc.value("trafficCarsLayer", p->trafficCarsLayer);
    p->useVideoAdsForContinueTheGame =
        doc.value("useVideoAdsForContinueTheGame", p->useVideoAdsForContinueTheGame);
    p->useVideoAdsForFreeCoins = doc.value("useVideoAdsForFreeCoins", p->useVideoAdsForFreeCoins);
    p->freeCoinsAmount = doc.value("freeCoinsAmount", p->freeCoinsAmount);
    p->coolDownTimeForSecondAd = doc.value("coolDownTimeForSecondAd", p->coolDownTimeForSecondAd);
    return p;
}

KDX_Properties* KDX_Properties::Instance() {
    auto& inst = g_instance.get();
    // A load that returns null is not remembered as a failure: the next call tries again.
    if (!inst) inst = eng::Resources::Load<KDX_Properties>(kResourceName);
    return inst.get();
}
