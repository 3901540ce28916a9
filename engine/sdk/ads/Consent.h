#pragma once
// The simulated consent SDK: update the consent information, read the status, load and show the
// consent form, reset. The user's answer is kept in <data-dir>/consent.json. Failures come from
// the ad network config ("consent"); callbacks arrive in a later frame, like the network's.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace eng::ads {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);  // "Unknown", "NotRequired", ...

enum class DebugGeography { Disabled, Regulated, NotRegulated };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};

// Implemented by a front end that shows the consent dialog (Consent / Do not consent). Without
// one, the config's headless answer is taken.
class ConsentDialogPresenter {
public:
    virtual ~ConsentDialogPresenter() = default;
    virtual void Present(std::function<void(bool consented)> answer) = 0;
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    static void Load(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> done);
    // `dismissed` gets an error when the form could not be shown.
    void Show(std::function<void(const FormError*)> dismissed);
};

class ConsentInformation {
public:
    static constexpr const char* kFileName = "consent.json";

    static void Update(const ConsentRequestParameters& parameters,
                       std::function<void(const FormError*)> done);
    static ConsentStatus consentStatus();
    // The form's answer, once the user has given one (kept across runs).
    static std::optional<bool> userConsented();
    static void Reset();

    // ---- for the front end and tests
    static void SetPresenter(ConsentDialogPresenter* presenter);
    static const ConsentRequestParameters& lastParameters();
    static const std::vector<std::string>& record();  // "update", "load", "show", "answer:yes", ...
    static bool formOnScreen();
};

}  // namespace eng::ads
