#pragma once
// Shared assets loaded by name from the content folder (`<content>/<name>.json`), once, and kept.
// A document names its asset type in "type"; a loader registered for that type builds the asset.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace eng {

class Asset {
public:
    std::string name;

    virtual ~Asset() = default;
};

class ResourceStore {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const nlohmann::json& document)>;
    // Content files can be swapped by a tester or a mod: none is read past these.
    static constexpr std::size_t kMaxDocumentBytes = 1u << 20;
    static constexpr int kMaxDocumentDepth = 16;

private:
    std::filesystem::path contentDir_;
    std::map<std::string, Loader, std::less<>> loaders_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    std::map<std::string, int, std::less<>> loads_;

public:
    explicit ResourceStore(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    void RegisterType(std::string type, Loader loader);
    // The asset, or null when the file is missing, unreadable or of an unknown type (logged).
    std::shared_ptr<Asset> Load(std::string_view name);
    int loadCount(std::string_view name) const;  // how many times the file was read
    const std::filesystem::path& contentDir() const { return contentDir_; }
    // Reads any JSON document under the content folder (relative path), or throws (a JsonLimitError
    // for one that cannot be read, is too large or too deep, or is not JSON).
    nlohmann::json ReadDocument(const std::filesystem::path& relative) const;
};

class Resources {
public:
    static std::shared_ptr<Asset> Load(std::string_view name);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return std::dynamic_pointer_cast<T>(Load(name));
    }
    static ResourceStore& store();
};

}  // namespace eng
