// assetfmt [--check] PATH...: formats the JSON asset files given, or every .json file below
// the folders given. With --check nothing is written: the files that are not formatted are
// listed and the exit status is 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetfmt/AssetFormat.h"

namespace fs = std::filesystem;

namespace {

// Folders are searched at every depth for .json files. Any other argument is kept as a file
// whatever its extension, and a path that does not exist is reported later, when ReadFile fails.
std::vector<fs::path> JsonFiles(const std::vector<std::string>& args) {
    std::vector<fs::path> files;
    for (const std::string& arg : args) {
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(entry.path());
        } else {
            files.emplace_back(arg);
        }
    }
    // Directory iteration has no set order; sorting keeps the report in the same order on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadFile(const fs::path& file, std::string& text) {
    // Binary mode stops line endings from being translated, so main compares the file's real bytes
    // and CRLF counts as unformatted.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check")
            check = true;
        else
            args.push_back(arg);
    }
    if (args.empty()) {
        std::cerr << "usage: assetfmt [--check] FILE_OR_FOLDER...\n";
        return 2;
    }
    int unformatted = 0, broken = 0;
    for (const fs::path& file : JsonFiles(args)) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::cerr << file.string() << ": cannot be read\n";
            ++broken;
            continue;
        }
        std::string formatted;
        try {
            // The new text is complete before the file is opened for writing, so invalid JSON
            // leaves the file untouched.
            formatted = tools::FormatAssetText(text);
        } catch (const std::exception& e) {
            std::cerr << file.string() << ": not valid JSON: " << e.what() << "\n";
            ++broken;
            continue;
        }
        // Files already in the layout are not rewritten and keep their modification time.
        if (formatted == text) continue;
        ++unformatted;
        if (check) {
            std::cout << file.string() << ": not formatted (run assetfmt on it)\n";
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << formatted;
        if (!out) {
            std::cerr << file.string() << ": cannot be written\n";
            ++broken;
        }
    }
    // Broken files outrank layout: one broken and two unformatted files give 2 under --check.
    // Without --check, rewritten files count as success.
    if (broken > 0) return 2;
    return check && unformatted > 0 ? 1 : 0;
}
