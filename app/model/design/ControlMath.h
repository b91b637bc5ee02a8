#pragma once
// Small decisions of the shared controls, kept out of QML so they are tested.
#include <QString>

namespace tarnwick::ControlMath {

// The filled width of a progress bar: the fraction clamped to 0…1.
double progressFill(double width, double fraction);

// The last two non-empty pieces of a slash-separated path, joined by "/".
QString shortPath(const QString& path);

// Avatars of this size and up are rounded tiles; smaller ones are circles.
inline constexpr double kAvatarTileSize = 28;
bool avatarIsTile(double size);

}  // namespace tarnwick::ControlMath
