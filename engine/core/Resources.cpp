/*
 * Turns a resource name into a shared asset by reading its JSON document and handing it to the
 * loader registered for its type. Outcomes are cached by name, and the static calls go to the
 * current engine's store.
 */
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {

void ResourceStore::RegisterType(std::string type, Loader loader) {
    loaders_[std::move(type)] = std::move(loader);
}

nlohmann::json ResourceStore::ReadDocument(const std::filesystem::path& relative) const {
    return ReadLimitedJsonFile(contentDir_ / relative, JsonLimits{kMaxDocumentBytes, kMaxDocumentDepth});
}

std::shared_ptr<Asset> ResourceStore::Load(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string key(name);
    // Counted before the read, so failed attempts count and cache hits do not.
    ++loads_[key];
    std::shared_ptr<Asset> asset;
    try {
        nlohmann::json doc = ReadDocument(key + ".json");
        // A missing type becomes an empty string and is looked up like any other; a document that
        // is not an object throws and is logged below.
        std::string type = doc.value("type", std::string());
        auto loader = loaders_.find(type);
        if (loader == loaders_.end()) {
            Log::error("Resource '" + key + "' has unknown type '" + type + "'");
        } else {
            asset = loader->second(doc);
            if (asset) asset->name = key;
        }
    } catch (const std::exception& ex) {
        Log::error("Resource '" + key + "' could not be loaded: " + ex.what());
    }
    // A null result is cached too, so a failed name is neither read nor logged again.
    cache_[key] = asset;
    return asset;
}

int ResourceStore::loadCount(std::string_view name) const {
    auto it = loads_.find(name);
    return it == loads_.end() ? 0 : it->second;
}

std::shared_ptr<Asset> Resources::Load(std::string_view name) {
    return store().Load(name);
}
ResourceStore& Resources::store() {
    return Engine::Current().resources();
}

}  // namespace eng
