/*
 * Gives the damage listeners their shared log text and their shared test of whether a hit concerns
 * them.
 */
#include "game/targets/HitReport.h"

#include <cstdio>

namespace game {

namespace {

const char* HitTypeName(BulletPoint::PointHitType type) {
    switch (type) {
        case BulletPoint::PointHitType::Normal:
            return "Normal";
        case BulletPoint::PointHitType::PenetrationIn:
            return "PenetrationIn";
        case BulletPoint::PointHitType::PenetrationOut:
            return "PenetrationOut";
        case BulletPoint::PointHitType::Ricochet:
            return "Ricochet";
        case BulletPoint::PointHitType::None:
            break;
    }
    return "None";
}

}  // namespace

std::string HitReport(const BulletPoint& point) {
    char position[96];
    // A point (1, 2.5, 0) becomes "(1.00, 2.50, 0.00)". With huge coordinates snprintf cuts the
    // text at 95 characters instead of running past the buffer.
    std::snprintf(position, sizeof position, "(%.2f, %.2f, %.2f)", point.m_endPoint.x,
                  point.m_endPoint.y, point.m_endPoint.z);
    return std::string("Hit Position: ") + position + " Hit Type: " + HitTypeName(point.m_hitType);
}

bool HitWithin(const BulletPoint& point, const engine::Transform& own) {
    const engine::Transform* hit = point.m_hitTransform.get();
    // A hit without a transform belongs to no object and gives false.
    return hit && (hit == &own || hit->IsChildOf(own));
}

}  // namespace game
