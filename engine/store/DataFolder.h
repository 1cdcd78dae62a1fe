#pragma once
#include <filesystem>
#include <optional>

namespace engine {

// Where the saved keys and the log live: the --data-dir override, else
// $XDG_DATA_HOME/longshot, else ~/.local/share/longshot.
class DataFolder {
public:
    // Creates the folder; a folder that cannot be created is logged and still returned, and the
    // store then keeps its keys in memory.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& override = {});
};

}  // namespace engine
