/*
 * Plays the consent flow on top of the simulated ad network: an update settles whether an answer
 * is needed, a form asks for it, and the answer goes to disk. The steps share one ConsentState,
 * reached through State(), which reads the stored file on first use. Results are posted through
 * AdNetwork, so callers must wait for the callback before they rely on the new status. The store
 * review counter sits in the same state but takes no part in the flow.
 */
#include "engine/sdk/ads/Consent.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/sdk/ads/AdNetwork.h"
#include "engine/sdk/ads/ConsentFile.h"
#include "engine/sdk/ads/StoreReview.h"

namespace eng::ads {

namespace {

struct ConsentState {
    // Means the file has been tried, not that it held an answer.
    bool loaded = false;
    ConsentStatus status = ConsentStatus::Unknown;
    std::optional<bool> consented;
    ConsentRequestParameters parameters;
    std::vector<std::string> record;
    // Not owned: it must stay alive until it is replaced or cleared with SetPresenter(nullptr).
    ConsentDialogPresenter* presenter = nullptr;
    bool onScreen = false;
    int reviews = 0;
};
PerEngine<ConsentState> g_consent;

// An empty data directory gives an empty path, which State, Store and Reset take as "keep nothing
// on disk".
std::filesystem::path StoreFile() {
    const auto& dir = Engine::Current().config().dataDir;
    return dir.empty() ? std::filesystem::path{} : dir / ConsentInformation::kFileName;
}

// Matching is exact, so "obtained" in lower case gives Unknown, the same as an absent status.
ConsentStatus StatusFromName(const std::string& name) {
    for (ConsentStatus s : {ConsentStatus::NotRequired, ConsentStatus::Required, ConsentStatus::Obtained})
        if (name == ConsentStatusName(s)) return s;
    return ConsentStatus::Unknown;
}

// The stored answer, read once per run; a broken file counts as no answer.
ConsentState& State() {
    ConsentState& st = g_consent.get();
    if (st.loaded) return st;
    // Set before the read, so a missing or broken file is not tried, or logged, again on the next
    // call.
    st.loaded = true;
    std::filesystem::path file = StoreFile();
    if (file.empty() || !std::filesystem::exists(file)) return st;
    try {
        const ConsentRecord record = ParseConsentRecord(ReadLimitedFile(file, kMaxConsentFileBytes));
        st.status = StatusFromName(record.status);
        st.consented = record.consented;
    } catch (const std::exception& ex) {
        Log::error(std::string("consent store ") + file.string() + " cannot be read: " + ex.what());
        // The read may have failed at any point, so both halves of the answer go back to "not
        // asked".
        st.status = ConsentStatus::Unknown;
        st.consented.reset();
    }
    return st;
}

// Called only once the form is answered; a Required or NotRequired from Update stays in memory and
// is worked out again in the next run.
void Store(const ConsentState& st) {
    std::filesystem::path file = StoreFile();
    if (file.empty()) return;
    nlohmann::json j;
    j["status"] = ConsentStatusName(st.status);
    if (st.consented) j["consented"] = *st.consented;
    // Written aside and renamed, so a kill mid-write leaves the old answer intact.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename, so the text is flushed and no open
        // handle gets in the way.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << "\n";
        if (!out) {
            Log::error("consent store " + file.string() + " cannot be written");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) Log::error("consent store " + file.string() + " cannot be written: " + ec.message());
}

// Scales one roll into the configured range: with 0.1 to 0.3 s, a roll of 0.5 gives 0.1 + 0.2 *
// 0.5 = 0.2 s. An empty or reversed range gives latencyMin without using a roll.
double ConsentLatency() {
    AdNetwork& net = AdNetwork::Get();
    const ConsentBehaviour& k = net.config().consent;
    if (k.latencyMax <= k.latencyMin) return k.latencyMin;
    return k.latencyMin + (k.latencyMax - k.latencyMin) * net.Roll();
}

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

// The parameters are stored at once but judged when the posted callback runs, so a second Update
// made in between decides the geography for both. A failure leaves the status as it was.
void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(const FormError*)> done) {
    ConsentState& st = State();
    st.parameters = parameters;
    st.record.push_back("update");
    AdNetwork& net = AdNetwork::Get();
    net.Post(
        [&net, done = std::move(done)] {
            ConsentState& st = State();
            const ConsentBehaviour& k = net.config().consent;
            if (k.updateFails || net.Offline()) {
                // Lives on the stack: the callback must copy the error if it wants to keep it.
                FormError err{1, net.Offline() ? "The consent server cannot be reached."
                                               : "Consent information could not be updated."};
                st.record.push_back("update-failed");
                if (done) done(&err);
                return;
            }
            // An answer already given survives later updates; only Reset brings the question back.
            if (st.status != ConsentStatus::Obtained) {
                DebugGeography g = st.parameters.debugSettings.debugGeography;
                // The debug setting wins over the config: NotRegulated gives NotRequired even
                // where the config says Regulated. Disabled leaves the choice to the config.
                bool regulated =
                    g == DebugGeography::Regulated ||
                    (g == DebugGeography::Disabled && k.geography == ConsentGeography::Regulated);
                st.status = regulated ? ConsentStatus::Required : ConsentStatus::NotRequired;
            }
            st.record.push_back(std::string("updated:") + ConsentStatusName(st.status));
            if (done) done(nullptr);
        },
        ConsentLatency());
}

ConsentStatus ConsentInformation::consentStatus() {
    return State().status;
}

std::optional<bool> ConsentInformation::userConsented() {
    return State().consented;
}

// Going through State() first marks the file as read, so the old answer cannot come back later in
// the run. Parameters, presenter and a form on screen are left alone.
void ConsentInformation::Reset() {
    ConsentState& st = State();
    st.status = ConsentStatus::Unknown;
    st.consented.reset();
    st.record.push_back("reset");
    std::filesystem::path file = StoreFile();
    std::error_code ec;
    if (!file.empty()) std::filesystem::remove(file, ec);
}

void ConsentInformation::SetPresenter(ConsentDialogPresenter* presenter) {
    State().presenter = presenter;
}

const ConsentRequestParameters& ConsentInformation::lastParameters() {
    return State().parameters;
}

const std::vector<std::string>& ConsentInformation::record() {
    return State().record;
}

bool ConsentInformation::formOnScreen() {
    return State().onScreen;
}

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> done) {
    State().record.push_back("load");
    AdNetwork& net = AdNetwork::Get();
    net.Post(
        [&net, done = std::move(done)] {
            if (net.config().consent.loadFails) {
                FormError err{2, "The consent form could not be loaded."};
                State().record.push_back("load-failed");
                if (done) done(nullptr, &err);
                return;
            }
            State().record.push_back("loaded");
            if (done) done(std::make_shared<ConsentForm>(), nullptr);
        },
        ConsentLatency());
}

// Each path ends in `dismissed` through `finish`, but with a form up that happens only after the
// answer arrives.
void ConsentForm::Show(std::function<void(const FormError*)> dismissed) {
    ConsentState& st = State();
    st.record.push_back("show");
    AdNetwork& net = AdNetwork::Get();
    // The error is captured by value, so the pointer handed to the callback refers to the posted
    // task's own copy and is valid only during that call.
    auto finish = [&net](std::function<void(const FormError*)> cb, std::optional<FormError> err) {
        net.Post([cb = std::move(cb), err] {
            if (cb) cb(err ? &*err : nullptr);
        });
    };
    if (net.config().consent.showFails) {
        st.record.push_back("show-failed");
        return finish(std::move(dismissed), FormError{3, "The consent form could not be shown."});
    }
    if (st.onScreen)
        return finish(std::move(dismissed), FormError{4, "The consent form is already showing."});
    // Nothing to ask where consent is not required, or once the user has answered.
    if (st.status == ConsentStatus::NotRequired || st.status == ConsentStatus::Obtained)
        return finish(std::move(dismissed), std::nullopt);
    // Set before Present, because a presenter may answer from inside that call and `answer`
    // ignores anything that comes while no form is up.
    st.onScreen = true;
    auto answer = [finish, dismissed = std::move(dismissed)](bool consented) mutable {
        ConsentState& st = State();
        if (!st.onScreen) return;  // answered once
        st.onScreen = false;
        // Obtained means the user has answered, either way; whether they agreed is in `consented`.
        st.status = ConsentStatus::Obtained;
        st.consented = consented;
        st.record.push_back(consented ? "answer:consent" : "answer:decline");
        Store(st);
        finish(std::move(dismissed), std::nullopt);
    };
    if (st.presenter) {
        st.presenter->Present(std::move(answer));
    } else {
        // Headless: the config's user answers in a later frame.
        bool consents = net.config().consent.userConsents;
        net.Post([answer = std::move(answer), consents]() mutable { answer(consents); }, ConsentLatency());
    }
}

// ---------------------------------------------------------------- store review

void StoreReview::RequestReview() {
    // Goes to g_consent directly, since counting a review does not need the stored answer.
    ++g_consent->reviews;
    Log::info("store review requested");
}

int StoreReview::requestCount() {
    return g_consent->reviews;
}

}  // namespace eng::ads
