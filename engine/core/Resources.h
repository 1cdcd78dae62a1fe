#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A shared data object loaded from a file (a clip, a bullet description, a prefab).
class Asset : public Object {
public:
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
};

struct PrefabPlan;

// A prefab file: an object tree to instantiate. The tree is fixed once a copy has been made:
// the first copy is built from it and leaves a plan that later copies are made from.
class Prefab final : public Asset {
public:
    Json tree;

private:
    friend class SceneLoader;
    mutable std::shared_ptr<const PrefabPlan> plan_;
};

// Assets by path below the asset folders, loaded once and shared. A path may not leave its
// folder. Types without a loader of their own that are registered types are read from a JSON
// file of their fields ({"type": "BulletProperties", "m_mass": 16, ...}).
class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                        std::string_view path)>;

    static void SetRoot(const std::filesystem::path& root);  // clears the other roots
    static void AddRoot(const std::filesystem::path& root);
    static const std::filesystem::path& root();
    // The file for an asset path, searched through the roots; none for a missing or unsafe path.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    static std::optional<std::string> ReadText(std::string_view path);

    template <class T>
    static void RegisterLoader(
        std::function<std::shared_ptr<T>(const std::filesystem::path&)> load) {
        AddLoader(typeid(T), [load](const std::filesystem::path& f, std::string_view) {
            return std::static_pointer_cast<Asset>(load(f));
        });
    }

    // Null (with an error line naming the path) for a missing or unreadable asset.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAs(typeid(T), path));
    }
    static void Unload(std::string_view path);

    // For loaders of JSON assets: the parsed file, or nothing (with a line naming the file) when
    // it cannot be read or is not valid JSON.
    static std::optional<Json> ReadJson(const std::filesystem::path& file);
    // An asset's own "name", else its file's stem.
    static std::string AssetName(const Json& doc, const std::filesystem::path& file);
    static void UnloadAll();

private:
    static void AddLoader(std::type_index type, Loader loader);
    static std::shared_ptr<Asset> LoadAs(std::type_index type, std::string_view path);
};

// Asset types that can also be written inline, as an object in the scene file.
template <class T>
concept InlineAsset = requires(const Json& j, LoadContext& ctx) {
    { T::FromJson(j, ctx) } -> std::convertible_to<std::shared_ptr<T>>;
};

// Shared assets are authored as paths (loaded once through Resources), or inline as an object
// when the type can read one (its reader reports its own errors).
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldIO<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
        } else if (j.is_string()) {
            out = Resources::Load<T>(j.get<std::string>());
            if (!out) throw FieldError("cannot load asset \"" + j.get<std::string>() + "\"");
        } else if constexpr (InlineAsset<T>) {
            if (!j.is_object()) throw FieldError("expected an asset path or an inline object");
            out = T::FromJson(j, ctx);
        } else {
            throw FieldError("expected an asset path");
        }
    }
};

}  // namespace engine
