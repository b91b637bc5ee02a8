#include "Motion.h"

#include <QCoreApplication>
#include <QJSEngine>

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

Motion* Motion::instance() {
  static Motion* shared = new Motion(QCoreApplication::instance());
  return shared;
}

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
  Motion* m = instance();
  QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
  return m;
}

bool Motion::reduceMotion() const { return AppAppearance::instance()->reduceMotion(); }

}  // namespace tarnwick
