/*
 * Turns asset paths into shared objects and caches them by path. LoadAs looks in the cache, then
 * has Locate search the roots, then picks a registered loader, the prefab reader or the
 * field-by-field JSON reader. Failures are logged and come back as null or an empty optional. The
 * roots, loaders and cache live in one shared State, so roots and loaders must be set before the
 * loads that depend on them.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct State {
    std::vector<fs::path> roots;
    std::map<std::type_index, Resources::Loader> loaders;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
};

State& S() {
    // Never deleted, so it can still be used by destructors that run at program exit.
    static State* s = new State;
    return *s;
}

// Asset paths are relative and stay inside their folder.
bool IsSafe(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // Checks whole path parts: "clips/../a.json" is refused, while "clips/a..b.json" passes. The
    // root name test also stops drive prefixes where the platform has them.
    for (const auto& part : fs::path(path))
        if (part == ".." || part.has_root_name()) return false;
    return true;
}

std::shared_ptr<Asset> LoadRegisteredType(std::type_index type, const fs::path& file,
                                          std::string_view path) {
    const TypeInfo* info = TypeRegistry::Find(type);
    // The type must be registered and have a create function, or there is nothing to fill in.
    if (!info || !info->create) return nullptr;
    const auto doc = Resources::ReadJson(file);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        Log::Error(std::string(path) + ": not a JSON object of fields");
        return nullptr;
    }
    std::shared_ptr<Asset> asset(dynamic_cast<Asset*>(info->create().release()));
    if (!asset) return nullptr;
    LoadContext ctx(std::string(path), nullptr);
    for (const auto& [key, value] : doc->items()) {
        // "type" labels the file and is not a field, so it must not reach the unknown-field
        // warning.
        if (key == "type") continue;
        ctx.field = key;
        const FieldInfo* field = info->FindField(key);
        if (!field) {
            ctx.Warning("unknown field");
            continue;
        }
        // A field that throws is reported and the loop goes on, so one bad value doesn't reject
        // the whole asset.
        try {
            field->read(asset.get(), value, ctx);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    return asset;
}

std::shared_ptr<Asset> LoadPrefab(const fs::path& file, std::string_view path) {
    auto doc = Resources::ReadJson(file);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        Log::Error(std::string(path) + ": a prefab must be a JSON object");
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->tree = std::move(*doc);
    return prefab;
}

}  // namespace

void Resources::SetRoot(const fs::path& root) {
    S().roots = {root};
}
void Resources::AddRoot(const fs::path& root) {
    S().roots.push_back(root);
}

const fs::path& Resources::root() {
    // Static, because the function returns a reference that must outlive the call even when no
    // root is set.
    static const fs::path none;
    return S().roots.empty() ? none : S().roots.front();
}

std::optional<fs::path> Resources::Locate(std::string_view path) {
    if (!IsSafe(path)) {
        Log::Error("Asset path refused: " + QuoteText(path));
        return std::nullopt;
    }
    // The first root that has the file wins: with roots A then B and the file in both, A's copy is
    // used.
    for (const auto& r : S().roots) {
        fs::path p = r / fs::path(path);
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
    auto file = Locate(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Resources::AddLoader(std::type_index type, Loader loader) {
    S().loaders[type] = std::move(loader);
}

std::shared_ptr<Asset> Resources::LoadAs(std::type_index type, std::string_view path) {
    State& s = S();
    // The key is the path alone, without the type; Load's cast gives null when the cached asset is
    // not of the type asked for.
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    auto file = Locate(path);
    if (!file) {
        Log::Error("Asset not found: " + QuoteText(path));
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    // A registered loader comes first, so registering one for Prefab replaces the built-in reader.
    if (auto it = s.loaders.find(type); it != s.loaders.end())
        asset = it->second(*file, path);
    else if (type == typeid(Prefab))
        asset = LoadPrefab(*file, path);
    else
        asset = LoadRegisteredType(type, *file, path);
    // Failures are not cached, so the next request for this path tries the file again.
    if (!asset) {
        Log::Error("Asset could not be loaded: " + QuoteText(path));
        return nullptr;
    }
    // Set after loading, so a loader cannot rely on the asset's path() and gets the path as an
    // argument instead.
    asset->path_ = std::string(path);
    s.cache.emplace(std::string(path), asset);
    return asset;
}

std::optional<Json> Resources::ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file.string() + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), file.string());
}

std::string Resources::AssetName(const Json& doc, const fs::path& file) {
    // A document that is not an object has no keys to search, so it goes straight to the file
    // stem: "run.json" gives "run".
    const auto name = doc.is_object() ? doc.find("name") : doc.end();
    return name != doc.end() && name->is_string() ? name->get<std::string>() : file.stem().string();
}

void Resources::Unload(std::string_view path) {
    // Only the cache's share is dropped. Holders keep their asset alive, and a later load creates
    // a second, separate object.
    if (auto it = S().cache.find(path); it != S().cache.end()) S().cache.erase(it);
}

void Resources::UnloadAll() {
    S().cache.clear();
}

}  // namespace engine
