/*
 * Holds pure sizing and path-shortening rules for the shared controls.
 */
#include "model/design/ControlMath.h"

#include <QStringList>

namespace tarnwick::ControlMath {

double progressFill(double width, double fraction) {
  // The negated test sends NaN to the full width along with 1 and above.
  if (!(fraction < 1.0)) return width;
  return fraction >= 0.0 ? width * fraction : 0.0;
}

QString shortPath(const QString& path) {
  // Skipping empty parts drops a leading slash, so "/a/b/c" becomes "b/c".
  QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (pieces.size() > 2) pieces = pieces.mid(pieces.size() - 2);
  return pieces.join(QLatin1Char('/'));
}

bool avatarIsTile(double size) { return size >= kAvatarTileSize; }

}  // namespace tarnwick::ControlMath
