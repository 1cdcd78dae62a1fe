#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// Where the saved keys and the log live: the --data-dir override, else
// $XDG_DATA_HOME/longshot, else ~/.local/share/longshot.
class DataFolder {
public:
    // Creates the folder; a folder that cannot be created is still returned: the store then
    // keeps its keys in memory and the log goes to stderr only, and each says so.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& override = {});
};

}  // namespace engine
