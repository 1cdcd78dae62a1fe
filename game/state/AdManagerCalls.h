#pragma once
#include <string_view>

namespace game {

// Calls an operation of the persistent ad manager ("MobAdsNetwork"), found by its registered
// type so the screens run the same whether or not the advertising library is in the build.
// Without one, the call is skipped with a log line naming the caller; false then.
bool CallAdManager(std::string_view caller, std::string_view operation);

}  // namespace game
