#pragma once
#include <vector>

#include "engine/core/Transform.h"
#include "game/targets/TransformStamp.h"

namespace game {

// Replaces `stamps` with the local pose of `root` and of every transform under it, root first.
void SavePose(engine::Transform& root, std::vector<TransformStamp>& stamps);
// Writes every stamp back to its transform, in list order.
void WritePose(const std::vector<TransformStamp>& stamps);

}  // namespace game
