/*
 * Maps typed accessors onto integer entries of the preference store, all passing through one read
 * and one write helper. Key names tie a getter to its setter, so changing one orphans values
 * already saved.
 */
#include "game/state/_SavedPrefs.h"

#include "engine/store/PlayerPrefs.h"

namespace game {
namespace {
int Get(const char* key) {
    // A saved 0 and a missing key look the same to callers.
    return engine::PlayerPrefs::GetInt(key, 0);
}
void Set(const char* key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
}
}  // namespace

void _SavedPrefs::SetLevelNumber(int level) {
    Set("Level", level);
}
int _SavedPrefs::GetLevelNumber() {
    return Get("Level");
}
void _SavedPrefs::SetCurrentLevelNumber(int level) {
    // The key is unlike the method name; the gameplay level is read back through
    // PlayableCurrentLevel, which bounds it.
    Set("levelConditions", level);
}
int _SavedPrefs::GetCurrentLevelNumber() {
    return Get("levelConditions");
}
void _SavedPrefs::SetVibration(int value) {
    Set("Vibration", value);
}
int _SavedPrefs::GetVibration() {
    return Get("Vibration");
}
void _SavedPrefs::SetSound(int value) {
    Set("Sound", value);
}
int _SavedPrefs::GetSound() {
    return Get("Sound");
}
void _SavedPrefs::SetMusic(int value) {
    Set("Music", value);
}
int _SavedPrefs::GetMusic() {
    return Get("Music");
}
void _SavedPrefs::SetPolicy(int value) {
    Set("Policy", value);
}
int _SavedPrefs::GetPolicy() {
    return Get("Policy");
}
void _SavedPrefs::SetRateUs(int value) {
    Set("Rate", value);
}
int _SavedPrefs::GetRateUs() {
    return Get("Rate");
}
void _SavedPrefs::SetMode(int value) {
    Set("Mode", value);
}
int _SavedPrefs::GetMode() {
    return Get("Mode");
}

}  // namespace game
