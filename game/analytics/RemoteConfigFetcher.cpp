/*
 * Seeds the remote-config client with the analytics manager's entries, fetches once, and writes
 * the answers back into those same entries. Start launches a coroutine that spreads the waiting
 * over frames. Each stored value is announced through its entry's event, and device settings are
 * applied last, if their value came from the remote source.
 */
#include "game/analytics/RemoteConfigFetcher.h"

#include <charconv>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/analytics/VaskAnalysisManager.h"
#include "game/device/DeviceSettingsManager.h"

namespace {

using RemoteData = VaskAnalysisManager::FirebaseRemoteData;
using DataType = VaskAnalysisManager::DataType;

std::string DefaultText(const RemoteData& d) {
    switch (d.type) {
        case DataType::NUMBER:
            return std::to_string(d.DefaultValue_Number);
        case DataType::STRING:
            return d.DefaultValue_String;
        case DataType::BOOLEAN:
            return d.DefaultValue_Boolean ? "true" : "false";
        case DataType::JSON:
            return d.DefaultValue_Json;
    }
    return {};
}

// Parses by the entry's type. A number must fill the whole text: "12" stores 12, while "12a", an
// empty text or an out-of-range value leaves the old number. A boolean has no such fallback, so
// "TRUE" or "yes" becomes false.
void Store(RemoteData& d, const std::string& text) {
    switch (d.type) {
        case DataType::NUMBER: {
            int v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec == std::errc() && end == text.data() + text.size()) d.DefaultValue_Number = v;
            break;
        }
        case DataType::STRING:
            d.DefaultValue_String = text;
            break;
        case DataType::BOOLEAN:
            d.DefaultValue_Boolean = text == "true" || text == "1";
            break;
        case DataType::JSON:
            d.DefaultValue_Json = text;
            break;
    }
}

}  // namespace

void RemoteConfigFetcher::Start() {
    StartCoroutine(Fetch());
}

eng::Routine RemoteConfigFetcher::Fetch() {
    VaskAnalysisManager* manager = nullptr;
    while (!(manager = GetComponent<VaskAnalysisManager>()) || !manager->remoteDataSetUp())
        co_await eng::NextFrame{};
    if (manager->remote_Data.empty()) co_return;
    // Copies the list, so changes to it during the fetch can't disturb the loops; the elements
    // still point at the manager's entries.
    const auto entries = manager->remote_Data;

    eng::RemoteConfig& client = eng::RemoteConfig::Get();
    for (const auto& d : entries) client.SetDefault(d->name, DefaultText(*d));
    // Shared with the callback, which can then still write its result if this coroutine is gone.
    auto status = std::make_shared<std::optional<eng::FetchStatus>>();
    client.FetchAsync([status](eng::FetchStatus s) { *status = s; });
    while (!status->has_value()) co_await eng::NextFrame{};
    // Nothing was fetched: the entries keep their defaults and nobody is told of a fetch.
    if (**status != eng::FetchStatus::Success) co_return;

    bool deviceSettingsFetched = false;
    for (const auto& d : entries) {
        eng::RemoteValue value = eng::RemoteConfig::Get().GetValue(d->name);
        Store(*d, value.text);
        if (d->name == VaskAnalysisManager::kDeviceSettingsKey &&
            value.source == eng::RemoteValueSource::Remote)
            deviceSettingsFetched = true;
        d->onFetched.Raise(*d);
    }
    // Held back until the loop ends, so every entry is stored and its event raised before the
    // settings are applied.
    if (deviceSettingsFetched && applyFetchedDeviceSettings) {
        if (auto* device = GetComponent<DeviceSettingsManager>()) {
            eng::Log::info("Applying the fetched device settings");
            device->ApplyDeviceSettings();
        }
    }
}
