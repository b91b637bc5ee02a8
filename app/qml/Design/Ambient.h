#pragma once
// What the ambient animations (ring pulse, working trail, breathing dot) read
// besides their own inputs: whether the main window is visible (set by the
// shell; the continuous animations rest while it is not), the trail phase
// pinned for screen captures (absent unless the shell sets one), and reduce
// motion. Their geometry is computed here too.
#include <optional>

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

namespace tarnwick {

class Ambient : public QObject, public SharedSingleton<Ambient> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
  // A number in 0…1, or undefined when absent.
  Q_PROPERTY(QVariant captureTrailPhase READ captureTrailPhase WRITE setCaptureTrailPhase RESET
                 resetCaptureTrailPhase NOTIFY captureTrailPhaseChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
  // The continuous animations run: window visible and reduce motion off.
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(qreal dotDim READ dotDim CONSTANT)

 public:
  bool windowVisible() const { return windowVisible_; }
  void setWindowVisible(bool visible);
  QVariant captureTrailPhase() const;
  void setCaptureTrailPhase(const QVariant& phase);
  void resetCaptureTrailPhase();
  bool reduceMotion() const;
  bool running() const { return windowVisible_ && !reduceMotion(); }
  qreal dotDim() const;

  Q_INVOKABLE qreal trailBandWidth(qreal width) const;
  // The band's offset: swept by `phase` while `animating`, else pinned at
  // `capturePhase` when it is a number, else centred. (The inputs are passed
  // in so QML bindings see every dependency.)
  Q_INVOKABLE qreal trailOffset(qreal width, qreal phase, bool animating, const QVariant& capturePhase) const;
  Q_INVOKABLE qreal ringScale(qreal phase) const;
  // Zero at rest (phase 1) and under reduce motion.
  Q_INVOKABLE qreal ringOpacity(qreal phase, bool reduceMotion) const;

 signals:
  void windowVisibleChanged();
  void captureTrailPhaseChanged();
  void reduceMotionChanged();
  void runningChanged();

 private:
  friend class SharedSingleton<Ambient>;
  explicit Ambient(QObject* parent);
  void setState(bool windowVisible, bool reduce);

  bool windowVisible_ = true;
  bool reduce_ = false;
  std::optional<double> capturePhase_;
};

}  // namespace tarnwick
