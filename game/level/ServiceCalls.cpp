#include "game/level/ServiceCalls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game::services {

namespace {

// The ad manager is a persistent component found by its registered name, so the screens work
// the same whether or not the advertising library is part of the build.
engine::Component* AdManager() {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("MobAdsNetwork");
    if (!type) return nullptr;
    for (engine::GameObject* root : engine::AllRootObjects())
        for (auto* c : root->GetComponentsInChildren<engine::Component>())
            if (c->typeInfo() && c->typeInfo()->IsA(*type)) return c;
    return nullptr;
}

void CallAdManager(const char* caller, const char* operation) {
    if (engine::Component* ads = AdManager()) {
        ads->CallOperation(operation);
        return;
    }
    engine::Log::Info(std::string(caller) + ": no ad manager; " + operation + " skipped");
}

void Analytics(const char* caller, const std::string& event) {
    engine::Log::Info(std::string(caller) + ": analytics " + event);
}

}  // namespace

void ShowInterstitial(const char* caller) {
    CallAdManager(caller, "ShowInterstitial");
}

void RateUs(const char* caller) {
    CallAdManager(caller, "RateUs");
}

void ShowRewardedAd(const char* caller, std::function<void()>, std::function<void()>) {
    engine::Log::Info(std::string(caller) + ": no ad manager; ShowRewardedAd skipped");
}

void LogLevelStart(const char* caller, int level) {
    Analytics(caller, "level start " + std::to_string(level));
}
void LogLevelComplete(const char* caller, int level) {
    Analytics(caller, "level complete " + std::to_string(level));
}
void LogLevelFail(const char* caller, int level) {
    Analytics(caller, "level fail " + std::to_string(level));
}
void LogDesignEvent(const char* caller, const std::string& group, const std::string& name,
                    float value) {
    Analytics(caller, group + ":" + name + ":" + std::to_string(static_cast<int>(value)));
}

}  // namespace game::services
