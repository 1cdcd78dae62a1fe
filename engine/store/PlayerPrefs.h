#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Saved keys: 32-bit ints, floats and strings kept in <dataDir>/prefs.sqlite3. Every set is
// written through before it returns, so there is nothing to flush.
//
// A key holds one type, the type of its last set. Reading it as another type returns the
// default (an int key read with GetFloat gives the float default, not a converted value), as
// does an integer outside the 32-bit range or a value of a type the store never writes.
//
// Used before Open (or after Close) the keys live in memory only, with a warning.
class PlayerPrefs {
public:
    static void Open(const std::filesystem::path& dataDir);
    static void Close();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {}
};

}  // namespace engine
