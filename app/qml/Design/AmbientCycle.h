#pragma once
// One repeating ambient motion (the working trail's sweep, the breathing
// dot's fade) for QML: while `running` it steps its eased `progress` on the
// shared ambient clock (AmbientFrames) at the lowest rate that still looks
// smooth for that motion; when it stops, progress rests at 0 and nothing
// ticks for it. Each start begins a fresh cycle at 0.
//   AmbientCycle { id: sweep; motion: AmbientCycle.Trail; running: trail.animating }
#include <chrono>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "model/design/MotionToken.h"

namespace tarnwick {

class AmbientCycle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Kind motion READ motion WRITE setMotion NOTIFY motionChanged)
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  // The motion's eased value now: 0…1; 0 while stopped.
  Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)

 public:
  // Trail: Motion.trail, restarting each cycle. Breathe: Motion.breathe,
  // running back after each forward pass.
  enum class Kind { Trail, Breathe };
  Q_ENUM(Kind)

  explicit AmbientCycle(QObject* parent = nullptr);
  ~AmbientCycle() override;

  Kind motion() const { return motion_; }
  void setMotion(Kind motion);
  bool running() const { return running_; }
  void setRunning(bool running);
  qreal progress() const { return progress_; }

  // The token a motion plays, and how often it steps: the trail's band
  // travels about a card's width in a second, so it needs 30 steps a second
  // to glide; the dot's opacity changes by a few percent per step at 15.
  static MotionToken token(Kind motion);
  static std::chrono::milliseconds frameInterval(Kind motion);
  // The eased value `elapsedMs` after a cycle started: repeating every
  // duration, or running forward then back for a reversing token.
  static qreal progressAt(const MotionToken& token, qint64 elapsedMs);

 signals:
  void motionChanged();
  void runningChanged();
  void progressChanged();

 private:
  void start();
  void stop();
  void step(qint64 nowMs);
  void setProgress(qreal progress);

  Kind motion_ = Kind::Trail;
  bool running_ = false;
  qreal progress_ = 0;
  qint64 startedMs_ = 0;
  qint64 steppedMs_ = 0;
};

}  // namespace tarnwick
