/*
 * Combines window visibility and reduce motion into one running state and leaves the geometry to
 * AmbientMath. Visibility comes in through its setter and reduce motion from AppAppearance; both
 * go through setState, which emits only for what differs. The pinned trail phase is kept apart and
 * has no effect on running.
 */
#include "Ambient.h"


#include "AppAppearance.h"
#include "model/design/AmbientMath.h"

namespace tarnwick {

Ambient::Ambient(QObject* parent) : QObject(parent), reduce_(AppAppearance::instance()->reduceMotion()) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this,
          [this] { setState(windowVisible_, AppAppearance::instance()->reduceMotion()); });
}

void Ambient::setState(bool windowVisible, bool reduce) {
  // running() is derived from both fields, so it is read before they are stored and again after.
  // With reduce motion on, hiding the window emits windowVisibleChanged but not runningChanged,
  // because running was false and stays false.
  const bool wasRunning = running();
  const bool visibleChanged = windowVisible != windowVisible_;
  const bool reduceChanged = reduce != reduce_;
  windowVisible_ = windowVisible;
  reduce_ = reduce;
  if (visibleChanged) emit windowVisibleChanged();
  if (reduceChanged) emit reduceMotionChanged();
  if (running() != wasRunning) emit runningChanged();
}

void Ambient::setWindowVisible(bool visible) { setState(visible, reduce_); }

bool Ambient::reduceMotion() const { return reduce_; }

QVariant Ambient::captureTrailPhase() const { return capturePhase_ ? QVariant(*capturePhase_) : QVariant(); }

void Ambient::setCaptureTrailPhase(const QVariant& phase) {
  bool ok = false;
  const double value = phase.toDouble(&ok);
  // Text that parses as a number counts too; an invalid or unconvertible value clears the phase.
  const std::optional<double> next = phase.isValid() && ok ? std::optional<double>(value) : std::nullopt;
  if (next == capturePhase_) return;
  capturePhase_ = next;
  emit captureTrailPhaseChanged();
}

void Ambient::resetCaptureTrailPhase() { setCaptureTrailPhase(QVariant()); }

qreal Ambient::dotDim() const { return AmbientMath::kDotDim; }

qreal Ambient::trailBandWidth(qreal width) const { return AmbientMath::trailBandWidth(width); }

qreal Ambient::trailOffset(qreal width, qreal phase, bool animating, const QVariant& capturePhase) const {
  bool ok = false;
  const double pinned = capturePhase.toDouble(&ok);
  return AmbientMath::trailOffset(width, phase, animating,
                                  capturePhase.isValid() && ok ? std::optional<double>(pinned) : std::nullopt);
}

qreal Ambient::ringScale(qreal phase) const { return AmbientMath::ringScale(phase); }

qreal Ambient::ringOpacity(qreal phase, bool reduceMotion) const {
  return AmbientMath::ringOpacity(phase, reduceMotion);
}

}  // namespace tarnwick
