/*
 * Finds the ad manager by its registered type name, so no header of its class is needed here. Each
 * call searches the live objects again, and when nothing suitable is found it logs the skipped
 * operation and returns false.
 */
#include "game/state/AdManagerCalls.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

engine::Component* AdManager() {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("MobAdsNetwork");
    // An unregistered type name is treated like a manager that is absent from the scene.
    if (!type) return nullptr;
    for (engine::GameObject* root : engine::AllRootObjects())
        for (auto* c : root->GetComponentsInChildren<engine::Component>())
            if (c->typeInfo() && c->typeInfo()->IsA(*type) && !c->IsDestroying()) return c;
    return nullptr;
}

void Skipped(std::string_view caller, std::string_view operation) {
    engine::Log::Info(std::string(caller) + ": no ad manager; " + std::string(operation) +
                      " skipped");
}

}  // namespace

bool CallAdManager(std::string_view caller, std::string_view operation) {
    if (engine::Component* ads = AdManager()) return ads->CallOperation(operation);
    Skipped(caller, operation);
    return false;
}

bool CallAdManagerRewarded(std::string_view caller, std::function<void()> success,
                           std::function<void()> fail) {
    // A cast of null gives null, so a missing manager and one without this interface end alike.
    // Neither callback runs then, and the caller must act on the false result.
    if (auto* ads = dynamic_cast<RewardedAdShow*>(AdManager())) {
        ads->ShowRewardedAd(std::move(success), std::move(fail));
        return true;
    }
    Skipped(caller, "ShowRewardedAd");
    return false;
}

}  // namespace game
