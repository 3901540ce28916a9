#pragma once
// The analytics SDK. Events are appended as JSON lines to <data-dir>/analytics.jsonl (one write per
// line, so a killed process never leaves half a line behind; a torn tail from a power cut is
// fenced off before the next line) and kept in memory for tests. Completions arrive on the main
// thread in a later frame, never inside the call that asked. A test can make any call throw.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sdk/AnalyticsEvent.h"
#include "engine/sdk/NextFrameQueue.h"

namespace eng {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};

const char* DependencyStatusName(DependencyStatus status);  // "Available", ...

class AnalyticsSdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SDK's app object; the game only asks for it.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// Adds the SDK systems to an engine that lacks them (the front end does it before the first frame).
void EnsureSdkSystems(Engine& engine);

class AnalyticsSdk : public EngineSystem {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    struct Config {
        DependencyStatus dependencyAnswer = DependencyStatus::Available;
        int dependencyDelayFrames = 1;      // at least 1: never inside the call
        double dependencyDelaySeconds = 0;  // real time, on top of the frames
        // Calls that throw AnalyticsSdkError: "SetConsent", "CheckAndFixDependenciesAsync",
        // "DefaultInstance", "LogEvent", or "*" for all of them.
        std::set<std::string> throwOn;
    };

private:
    std::filesystem::path file_;
    Config config_;
    std::string sessionId_;
    AnalyticsApp app_;
    std::map<AnalyticsConsentType, AnalyticsConsentStatus> consent_;
    std::vector<std::vector<AnalyticsConsentType>> consentCalls_;
    std::vector<AnalyticsEvent> events_;
    NextFrameQueue pending_{"an analytics completion"};
    bool fileChecked_ = false;
    bool fileWarned_ = false;

public:
    explicit AnalyticsSdk(std::filesystem::path file);
    // The current engine's SDK, created on first use (its file in the engine's data folder).
    static AnalyticsSdk& Get();

    void Configure(Config config) { config_ = std::move(config); }
    const Config& config() const { return config_; }

    void SetConsent(const std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>& consent);
    const std::map<AnalyticsConsentType, AnalyticsConsentStatus>& consent() const { return consent_; }
    // The order of the categories of each SetConsent call, for the game's contract.
    const std::vector<std::vector<AnalyticsConsentType>>& consentCalls() const { return consentCalls_; }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    AnalyticsApp& DefaultInstance();

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    void LogEvent(std::string_view name, std::string_view parameterName, const char* value) {
        LogEvent(name, parameterName, std::string_view(value));
    }
    void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
    void LogEvent(std::string_view name, std::string_view parameterName, int value) {
        LogEvent(name, parameterName, std::int64_t(value));
    }
    void LogEvent(std::string_view name, std::string_view parameterName, double value);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::vector<std::string> eventNames() const;
    const std::string& sessionId() const { return sessionId_; }
    const std::filesystem::path& file() const { return file_; }

    void OnFrameStart() override;

    // The reader and writer of the file's lines (AnalyticsEvent.h).
    static std::vector<AnalyticsEvent> ReadFile(const std::filesystem::path& file, int* skipped = nullptr) {
        return ReadAnalyticsFile(file, skipped);
    }
    static std::string ToJsonLine(const AnalyticsEvent& event) { return AnalyticsEventJsonLine(event); }

private:
    void MaybeThrow(const char* call) const;
    void Record(std::string_view name, std::vector<AnalyticsParameter> parameters);
    void Append(const std::string& line);
};

}  // namespace eng
