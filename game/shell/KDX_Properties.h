#pragma once
// The shared properties asset "KDX_Properties": normal game speed, interface sounds, the traffic
// layer and the over-speed threshold. Loaded once by name and kept.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

class KDX_Properties : public eng::Asset {
public:
    static constexpr const char* kResourceName = "KDX_Properties";

    bool _1MMoneyForTesting = false;
    float minimumSpeedForOverSpeed = 60;  // km/h
    float timeScale = 1.2f;               // normal game time scale
    std::vector<eng::AudioClipRef> mainMenuClips;
    std::vector<eng::AudioClipRef> gameplayClipsFreeRoam;
    std::vector<eng::AudioClipRef> gameplayClipsHighway;
    eng::AudioClipRef buttonClickAudioClip;
    eng::AudioClipRef nearMissAudioClip;
    eng::AudioClipRef labelSlideAudioClip;
    eng::AudioClipRef earnedCoin;
    eng::AudioClipRef energyBuzz;
    eng::AudioClipRef lowBattery;
    std::string trafficCarsLayer;
    bool useVideoAdsForContinueTheGame = false;
    bool useVideoAdsForFreeCoins = false;
    int freeCoinsAmount = 1000;
    float coolDownTimeForSecondAd = 60;  // s

    // The loaded asset, or null when the resource is missing or of another type.
    static KDX_Properties* Instance();
    static std::shared_ptr<KDX_Properties> FromJson(const nlohmann::json& doc);
};

// Reads an audio clip description ({"name", "length", "voice", "pitch"}) of a data file.
eng::AudioClipRef AudioClipFromJson(const nlohmann::json& j);
