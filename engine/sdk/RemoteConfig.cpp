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
    Engine* e = Engine::TryCurrent();
    std::int64_t frame = e ? e->time().frameCount : 0;
    pending_.push_back(Pending{frame + 1, status, std::move(done)});
}

RemoteValue RemoteConfig::GetValue(std::string_view key) const {
    if (auto it = fetched_.find(key); it != fetched_.end()) return {RemoteValueSource::Remote, it->second};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {RemoteValueSource::Default, it->second};
    return {};
}

void RemoteConfig::OnFrameStart() {
    if (pending_.empty()) return;
    std::int64_t frame = Engine::Current().time().frameCount;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueFrame <= frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        try {
            if (p.done) p.done(p.status);
        } catch (const std::exception& ex) {
            Log::error(std::string("Exception in a remote config completion: ") + ex.what());
        }
    }
}

}  // namespace eng
