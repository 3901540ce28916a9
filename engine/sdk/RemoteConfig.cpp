#include "engine/sdk/RemoteConfig.h"

#include <fstream>
#include <sstream>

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
    std::error_code ec;
    auto size = std::filesystem::file_size(source_, ec);
    if (ec) {
        Log::error("Remote config fetch failed: cannot read " + source_.string());
        return FetchStatus::Failure;
    }
    if (size > kMaxFileBytes) {
        Log::error("Remote config fetch failed: " + source_.string() + " is larger than 4 MiB");
        return FetchStatus::Failure;
    }
    std::ifstream in(source_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Remote config fetch failed: " + source_.string() +
                   " is not a JSON object of key to value");
        return FetchStatus::Failure;
    }
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_null()) continue;
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    fetched_ = std::move(values);
    return FetchStatus::Success;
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
    return {};
}

void RemoteConfig::OnFrameStart() {
    pending_.RunDue(Engine::Current().time());
}

}  // namespace eng
