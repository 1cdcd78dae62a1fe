/*
 * Records the local position and rotation of a whole transform tree in a flat list and later
 * writes them back; scale is not part of the pose.
 */
#include "game/targets/PoseStamps.h"

namespace game {

namespace {

void Append(engine::Transform& t, std::vector<TransformStamp>& stamps) {
    stamps.push_back({&t, t.localPosition(), t.localRotation()});
    for (int i = 0; i < t.childCount(); ++i) Append(*t.GetChild(i), stamps);
}

}  // namespace

void SavePose(engine::Transform& root, std::vector<TransformStamp>& stamps) {
    stamps.clear();
    Append(root, stamps);
}

void WritePose(const std::vector<TransformStamp>& stamps) {
    for (const TransformStamp& stamp : stamps) {
        // An empty reference is skipped, so the rest of the pose is still written.
        if (!stamp.m_transform) continue;
        stamp.m_transform->SetLocalPosition(stamp.m_position);
        stamp.m_transform->SetLocalRotation(stamp.m_rotation);
    }
}

}  // namespace game
