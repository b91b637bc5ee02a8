/*
 * Follows the appearance's reduce-motion setting and narrows its general change signal to one that
 * fires only when that setting really flips.
 */
#include "Motion.h"


#include "AppAppearance.h"

namespace tarnwick {

Motion::Motion(QObject* parent) : QObject(parent), lastReduce_(AppAppearance::instance()->reduceMotion()) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, [this] {
    const bool now = reduceMotion();
    if (now == lastReduce_) return;
    lastReduce_ = now;
    emit reduceMotionChanged();
  });
}

bool Motion::reduceMotion() const { return AppAppearance::instance()->reduceMotion(); }

}  // namespace tarnwick
