/*
 * Sends one HTTP GET and polls it each frame until it is done, then stores the verdict and raises
 * it to listeners. Start has to send the request before Update has anything to poll, and one flag
 * for each step keeps it from happening twice. The probe in use is shared through g_instance,
 * which is filled by whichever comes first, Instance or Awake.
 */
#include "game/match/KDX_CheckInternetConnection.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/services/Prefs.h"
#include "game/shell/PrefKeys.h"

namespace {
eng::Ref<KDX_CheckInternetConnection> g_instance;
}  // namespace

KDX_CheckInternetConnection* KDX_CheckInternetConnection::Instance() {
    if (KDX_CheckInternetConnection* cached = g_instance.get()) return cached;
    KDX_CheckInternetConnection* probe = eng::FindObjectOfType<KDX_CheckInternetConnection>(true);
    if (!probe)
        probe =
            &eng::GameObject::Create("CheckInternetConnection").AddComponent<KDX_CheckInternetConnection>();
    g_instance = probe;
    return probe;
}

std::string KDX_CheckInternetConnection::ProbeAddress() {
    return eng::Prefs::getString(keys::kInternetProbeAddress, kDefaultProbeAddress);
}

void KDX_CheckInternetConnection::Awake() {
    // A later probe leaves the slot to the first one.
    if (!g_instance) g_instance = this;
    eng::DontDestroyOnLoad(gameObject());
}

// On the first frame rather than at creation, so that whoever creates the probe can set its
// time-out first.
void KDX_CheckInternetConnection::Start() {
    if (asked_) return;
    asked_ = true;
    request_ = eng::HttpRequest::Get(ProbeAddress(), timeoutMs);
}

void KDX_CheckInternetConnection::Update() {
    if (answered || !asked_ || !request_.done()) return;
    answered = true;
    // Any other status is a no, even a success such as 204.
    hasConnection = request_.status() == kConnectedStatus;
    if (hasConnection)
        eng::Log::info("Internet connection: yes");
    else
        eng::Log::info(
            "Internet connection: no (" +
            (request_.error().empty() ? "status " + std::to_string(request_.status()) : request_.error()) +
            ")");
    // Both flags are set before the event goes out, so a listener that reads them sees the final
    // answer.
    onAnswer.Raise(hasConnection);
    if (!hasConnection) gameObject().SetActive(false);
}

void KDX_CheckInternetConnection::OnDestroy() {
    // A second probe being destroyed must not empty the slot of the one in use.
    if (g_instance.get() == this) g_instance = nullptr;
}
