/*
 * Turns the shared clock's frames into one eased progress value. Starting subscribes to the clock
 * and stopping leaves it, and both put progress back to 0; in between, step takes only the frames
 * that its own interval allows. Progress is worked out from the time since the start, not added up
 * per step, so late or skipped frames do not slow the motion.
 */
#include "AmbientCycle.h"

#include "AmbientFrames.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

AmbientCycle::AmbientCycle(QObject* parent) : QObject(parent) {
  connect(AmbientFrames::instance(), &AmbientFrames::frame, this, &AmbientCycle::step);
}

// The clock keeps a plain pointer to each subscriber, so the entry has to go before the object
// does.
AmbientCycle::~AmbientCycle() { AmbientFrames::instance()->unsubscribe(this); }

MotionToken AmbientCycle::token(Kind motion) {
  return motion == Kind::Breathe ? Motions::breathe() : Motions::trail();
}

std::chrono::milliseconds AmbientCycle::frameInterval(Kind motion) {
  using namespace std::chrono_literals;
  return motion == Kind::Breathe ? 66ms : 33ms;
}

qreal AmbientCycle::progressAt(const MotionToken& token, qint64 elapsedMs) {
  const qint64 duration = token.durationMs;
  if (duration <= 0) return 1;
  elapsedMs = std::max<qint64>(elapsedMs, 0);
  qreal linear = 0;
  if (token.autoreverse) {
    // With a duration of 1000 ms, 1300 ms lies on the way back and gives (2000 - 1300) / 1000 =
    // 0.7; 2300 ms wraps to 300 and gives 0.3 going forward.
    const qint64 t = elapsedMs % (2 * duration);
    linear = t < duration ? qreal(t) / duration : qreal(2 * duration - t) / duration;
  } else {
    linear = qreal(elapsedMs % duration) / duration;
  }
  return token.curve.valueForProgress(linear);
}

void AmbientCycle::setMotion(Kind motion) {
  if (!storeIfChanged(motion_, motion)) return;
  emit motionChanged();
  if (running_) start();
}

void AmbientCycle::setRunning(bool running) {
  if (!storeIfChanged(running_, running)) return;
  emit runningChanged();
  running ? start() : stop();
}

void AmbientCycle::start() {
  startedMs_ = steppedMs_ = AmbientFrames::nowMs();
  setProgress(0);
  AmbientFrames::instance()->subscribe(this, frameInterval(motion_));
}

void AmbientCycle::stop() {
  AmbientFrames::instance()->unsubscribe(this);
  setProgress(0);
}

void AmbientCycle::step(qint64 nowMs) {
  if (!running_) return;
  // A faster cycle sets the clock's pace; this one steps at its own, with a
  // little slack so a tick that comes a millisecond early still counts.
  if (nowMs - steppedMs_ < frameInterval(motion_).count() - 4) return;
  steppedMs_ = nowMs;
  setProgress(progressAt(token(motion_), nowMs - startedMs_));
}

void AmbientCycle::setProgress(qreal progress) {
  setAndNotify(progress_, progress, this, &AmbientCycle::progressChanged);
}

}  // namespace tarnwick
