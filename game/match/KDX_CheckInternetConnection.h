#pragma once
// Whether the game can reach the internet, asked once per run: an HTTP GET of the probe address
// (the stored "InternetProbeAddress", a public address by default) counts as a connection
// exactly when it answers 200. The request runs off the main thread, so a bad network never
// freezes the start; until the answer comes `hasConnection` is false, and `onAnswer` tells those
// who wait (the free-coins offer) when it arrives. The probe survives scene loads; without a
// connection its object is deactivated.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/HttpRequest.h"

class KDX_CheckInternetConnection : public eng::Component {
public:
    static constexpr long kTimeoutMs = 5000;
    static constexpr long kConnectedStatus = 200;
    static constexpr const char* kDefaultProbeAddress = "https://example.com/";

    bool hasConnection = false;
    bool answered = false;        // the probe's answer (or its failure) has come
    long timeoutMs = kTimeoutMs;  // ms
    eng::Event<bool> onAnswer;    // raised once, on the main thread, with hasConnection

private:
    eng::HttpRequest request_;
    bool asked_ = false;

public:
    // The probe of the run: the cached one, else the scene's, else a new object
    // "CheckInternetConnection" carrying one.
    static KDX_CheckInternetConnection* Instance();
    static std::string ProbeAddress();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
