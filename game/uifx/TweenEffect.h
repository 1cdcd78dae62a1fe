#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/uifx/UITween.h"

namespace game::uifx {

// What a motion effect's tween drives on its object.
enum class Channel { Position, Rotation, Scale };

// Base of the effects that hand one endless tween over their object's position (world), angles
// (local, in degrees) or scale; the tween runs in game time.
class TweenEffect : public engine::Component {
public:
    void Update() override;
    const UITween* tween() const { return tween_ ? &*tween_ : nullptr; }

protected:
    void Begin(Channel channel, const engine::Vector3& target, float duration, Ease ease,
               LoopType loop);
    void BeginAtSpeed(Channel channel, const engine::Vector3& target, float speed, Ease ease,
                      LoopType loop);
    engine::Vector3 Current(Channel channel) const;
    // Called once, when the first run from the start values reaches the target.
    virtual void OnFirstRunDone() {}

private:
    void Apply(const engine::Vector3& value);

    std::optional<UITween> tween_;
    Channel channel_ = Channel::Position;
    bool firstRunReported_ = false;
};

}  // namespace game::uifx
