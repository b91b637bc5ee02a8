#pragma once
// The named animations for QML. Each token reads as
//   NumberAnimation { duration: Motion.ring.duration; easing: Motion.ring.easing }
// with `loops` (-1 forever) and `autoreverse` for the repeating ones.
// `reduceMotion` follows the desktop: views then use `Motion.reduced` or
// drop the animation.
#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/MotionToken.h"

namespace tarnwick {

class MotionValue {
  Q_GADGET
  QML_VALUE_TYPE(motionToken)
  Q_PROPERTY(int duration MEMBER duration)
  Q_PROPERTY(QEasingCurve easing MEMBER easing)
  Q_PROPERTY(int loops MEMBER loops)
  Q_PROPERTY(bool autoreverse MEMBER autoreverse)

 public:
  MotionValue() = default;
  explicit MotionValue(const MotionToken& t)
      : duration(t.durationMs), easing(t.curve), loops(t.loops), autoreverse(t.autoreverse) {}

  int duration = 0;
  QEasingCurve easing;
  int loops = 1;
  bool autoreverse = false;
};

#define TARNWICK_MOTION_TOKEN(name) \
  Q_PROPERTY(tarnwick::MotionValue name READ name CONSTANT) \
 public: \
  MotionValue name() const { return MotionValue(Motions::name()); } \
 private:

class Motion : public QObject, public SharedSingleton<Motion> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  TARNWICK_MOTION_TOKEN(tarn)
  TARNWICK_MOTION_TOKEN(land)
  TARNWICK_MOTION_TOKEN(ring)
  TARNWICK_MOTION_TOKEN(pop)
  TARNWICK_MOTION_TOKEN(reveal)
  TARNWICK_MOTION_TOKEN(segment)
  TARNWICK_MOTION_TOKEN(hover)
  TARNWICK_MOTION_TOKEN(breathe)
  TARNWICK_MOTION_TOKEN(trail)
  TARNWICK_MOTION_TOKEN(reduced)
  Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

 public:
  bool reduceMotion() const;

 signals:
  void reduceMotionChanged();

 private:
  friend class SharedSingleton<Motion>;
  explicit Motion(QObject* parent);
  bool lastReduce_ = false;
};

}  // namespace tarnwick
