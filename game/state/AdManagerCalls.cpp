#include "game/state/AdManagerCalls.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

engine::Component* AdManager() {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("MobAdsNetwork");
    if (!type) return nullptr;
    for (engine::GameObject* root : engine::AllRootObjects())
        for (auto* c : root->GetComponentsInChildren<engine::Component>())
            if (c->typeInfo() && c->typeInfo()->IsA(*type)) return c;
    return nullptr;
}

}  // namespace

bool CallAdManager(std::string_view caller, std::string_view operation) {
    if (engine::Component* ads = AdManager()) return ads->CallOperation(operation);
    engine::Log::Info(std::string(caller) + ": no ad manager; " + std::string(operation) +
                      " skipped");
    return false;
}

}  // namespace game
