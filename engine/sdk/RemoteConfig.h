#pragma once
// The remote-configuration client. The game registers its values with their defaults; a fetch
// reads the "server" side from a local JSON file (`--remote-config FILE`: an object of key to
// value) and completes on the main thread in a later frame. A value reads as the fetched one when
// the file had it, else as its default.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/sdk/NextFrameQueue.h"
#include "engine/sdk/RemoteConfigFile.h"

namespace eng {

enum class RemoteValueSource { Static, Default, Remote };

struct RemoteValue {
    RemoteValueSource source = RemoteValueSource::Static;
    // The value as text: a fetched string as it is, anything else as its JSON text.
    std::string text;
};

enum class FetchStatus { Success, NoSource, Failure };

class RemoteConfig : public EngineSystem {
public:
    static constexpr std::uintmax_t kMaxFileBytes = kMaxRemoteConfigBytes;

private:
    std::filesystem::path source_;
    std::map<std::string, std::string, std::less<>> defaults_;
    RemoteValues fetched_;
    NextFrameQueue pending_{"a remote config completion"};
    int fetches_ = 0;

public:
    // The current engine's client, created on first use.
    static RemoteConfig& Get();

    // Where fetches read from; empty: nowhere (a fetch then completes with NoSource).
    void SetSourceFile(std::filesystem::path file) { source_ = std::move(file); }
    const std::filesystem::path& sourceFile() const { return source_; }

    void SetDefault(const std::string& key, std::string text) { defaults_[key] = std::move(text); }
    // Reads the source and completes in a later frame; fetched values replace earlier ones.
    void FetchAsync(std::function<void(FetchStatus)> done);
    RemoteValue GetValue(std::string_view key) const;
    int fetchCount() const { return fetches_; }

    void OnFrameStart() override;

private:
    FetchStatus ReadSource();
};

}  // namespace eng
