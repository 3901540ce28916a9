/*
 * Collects the game's analytics events, keeping each in memory and appending it to a file when
 * there is one. Every LogEvent overload ends in Record, which stamps the event with the time, the
 * session and a copy of the current consent, so a later SetConsent does not alter events already
 * recorded. Answers to asynchronous calls wait in a queue that OnFrameStart drains. The calls that
 * can be made to fail test for it first, before they change any state.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/sdk/RemoteConfig.h"

namespace eng {

namespace {

// The seconds and the milliseconds come from one clock reading, so they belong together: 1234 ms
// after the epoch gives 1970-01-01T00:00:01.234Z.
std::string NowUtc() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, int(ms));
    return out;
}

// Two 32-bit draws form one 64-bit number, padded to 16 hex digits so that ids have equal length.
// Draws of 1 for the high half and 2 for the low give 0000000100000002.
std::string NewSessionId() {
    std::random_device rd;
    std::uint64_t v = (std::uint64_t(rd()) << 32) ^ rd();
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

AnalyticsSdk::AnalyticsSdk(std::filesystem::path file) : file_(std::move(file)), sessionId_(NewSessionId()) {}

AnalyticsSdk& AnalyticsSdk::Get() {
    Engine& e = Engine::Current();
    if (auto* sdk = e.GetSystem<AnalyticsSdk>()) return *sdk;
    EnsureSdkSystems(e);
    return *e.GetSystem<AnalyticsSdk>();
}

void EnsureSdkSystems(Engine& e) {
    // Both at once: a completion of one may reach the other, and a system added while the engine
    // walks its systems would pull the list out from under it.
    if (!e.GetSystem<AnalyticsSdk>()) {
        std::filesystem::path file;
        // Without a data folder the path stays empty, and Record then keeps events in memory only.
        if (!e.config().dataDir.empty()) file = e.config().dataDir / AnalyticsSdk::kFileName;
        e.AddSystem(std::make_unique<AnalyticsSdk>(file));
    }
    if (!e.GetSystem<RemoteConfig>()) e.AddSystem(std::make_unique<RemoteConfig>());
}

// `call` must match the configured name exactly, letter case included.
void AnalyticsSdk::MaybeThrow(const char* call) const {
    if (config_.throwOn.count(call) || config_.throwOn.count("*"))
        throw AnalyticsSdkError(std::string("analytics SDK: ") + call + " failed");
}

// Merges into the stored consent: a type the call does not mention keeps its earlier status. If a
// type is listed twice the last status wins, while both mentions stay in the recorded order.
void AnalyticsSdk::SetConsent(
    const std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>& consent) {
    MaybeThrow("SetConsent");
    std::vector<AnalyticsConsentType> order;
    for (const auto& [type, status] : consent) {
        consent_[type] = status;
        order.push_back(type);
    }
    consentCalls_.push_back(std::move(order));
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    MaybeThrow("CheckAndFixDependenciesAsync");
    // The answer is copied now, so a Configure made before the completion runs does not change it.
    // The delays are fixed at this point too.
    pending_.Post(
        [answer = config_.dependencyAnswer, done = std::move(done)] {
            if (done) done(answer);
        },
        config_.dependencyDelaySeconds, config_.dependencyDelayFrames);
}

// The reference points into this SDK object and is valid only as long as the SDK is.
AnalyticsApp& AnalyticsSdk::DefaultInstance() {
    MaybeThrow("DefaultInstance");
    return app_;
}

void AnalyticsSdk::OnFrameStart() {
    pending_.RunDue(Engine::Current().time());
}

void AnalyticsSdk::LogEvent(std::string_view name) {
    MaybeThrow("LogEvent");
    Record(name, {});
}
void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    MaybeThrow("LogEvent");
    Record(name, {AnalyticsParameter{std::string(parameterName), std::string(value)}});
}
void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value) {
    MaybeThrow("LogEvent");
    Record(name, {AnalyticsParameter{std::string(parameterName), value}});
}
void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, double value) {
    MaybeThrow("LogEvent");
    Record(name, {AnalyticsParameter{std::string(parameterName), value}});
}
void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    MaybeThrow("LogEvent");
    Record(name, parameters);
}

std::vector<std::string> AnalyticsSdk::eventNames() const {
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.name);
    return out;
}

void AnalyticsSdk::Record(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent ev;
    ev.time = NowUtc();
    // With no engine running, the event is still recorded and its real time stays 0.
    if (Engine* e = Engine::TryCurrent()) ev.realtime = e->time().realtimeSinceStartup;
    ev.sessionId = sessionId_;
    ev.name = std::string(name);
    ev.parameters = std::move(parameters);
    ev.consent = consent_;
    // Must come before the move below, which empties `ev`. Append reports failure only to the log,
    // so the event reaches memory even if the file cannot be written.
    if (!file_.empty()) Append(ToJsonLine(ev));
    events_.push_back(std::move(ev));
}

// The file is opened and closed for each event. O_APPEND puts every write at the current end, and
// read access is needed for the look at the last byte.
void AnalyticsSdk::Append(const std::string& text) {
    int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // One flag covers both open and write failures, so a lasting problem is logged once per
        // SDK object and not once per event.
        if (!fileWarned_)
            Log::warning("analytics: cannot open " + file_.string() + ": " + std::strerror(errno));
        fileWarned_ = true;
        return;
    }
    std::string line;
    // Done once, at the first successful open; after a failed open the check is still to come.
    if (!fileChecked_) {
        // A line torn by a power cut is closed off, so the next event starts on a line of its own.
        fileChecked_ = true;
        off_t size = ::lseek(fd, 0, SEEK_END);
        char last = '\n';
        // An empty file, or a size that could not be read, leaves `last` as a newline and adds
        // nothing. A file ending in {"ev gets a newline first, so only that fragment is unreadable
        // later.
        if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') line = "\n";
    }
    line += text;
    line += '\n';
    // One write for the whole line: the kernel appends it whole, unless the process is killed in
    // the middle of it; such a torn tail is closed off by the next writer (above).
    const char* p = line.data();
    std::size_t left = line.size();
    // A write may take only part of the line: after 100 of 300 bytes the loop goes on with the
    // other 200. An interrupted write is repeated, and a result of 0 ends the loop so that it
    // cannot spin.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!fileWarned_)
                Log::warning("analytics: cannot write " + file_.string() + ": " + std::strerror(errno));
            fileWarned_ = true;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    ::close(fd);
}

}  // namespace eng
