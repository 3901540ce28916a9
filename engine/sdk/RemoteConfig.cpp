/*
 * Serves configuration values from a fetched file, with registered defaults behind them.
 * FetchAsync reads the file at once but queues its completion for OnFrameStart, so GetValue can
 * return new values before `done` has run.
 */
#include "engine/sdk/RemoteConfig.h"

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace eng {

RemoteConfig& RemoteConfig::Get() {
    Engine& e = Engine::Current();
    if (auto* rc = e.GetSystem<RemoteConfig>()) return *rc;
    EnsureSdkSystems(e);
    return *e.GetSystem<RemoteConfig>();
}

FetchStatus RemoteConfig::ReadSource() {
    if (source_.empty()) return FetchStatus::NoSource;
    try {
        // The assignment happens only after reading and parsing succeed, so a failed fetch keeps
        // the earlier values. A successful one replaces the whole set.
        fetched_ = ParseRemoteConfigFile(ReadLimitedFile(source_, kMaxFileBytes));
        return FetchStatus::Success;
    } catch (const JsonLimitError& ex) {
        Log::error("Remote config fetch failed: " + source_.string() + ": " + ex.what());
        return FetchStatus::Failure;
    }
}

void RemoteConfig::FetchAsync(std::function<void(FetchStatus)> done) {
    ++fetches_;
    FetchStatus status = ReadSource();
    pending_.Post([status, done = std::move(done)] {
        if (done) done(status);
    });
}

RemoteValue RemoteConfig::GetValue(std::string_view key) const {
    if (auto it = fetched_.find(key); it != fetched_.end()) return {RemoteValueSource::Remote, it->second};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {RemoteValueSource::Default, it->second};
    // A key found in neither map gives an empty text with source Static.
    return {};
}

void RemoteConfig::OnFrameStart() {
    pending_.RunDue(Engine::Current().time());
}

}  // namespace eng
