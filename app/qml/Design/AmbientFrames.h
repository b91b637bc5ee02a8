#pragma once
// The one clock the continuous ambient animations (working trail, breathing
// dot) step on. Qt's own animation timer advances every 16 ms and each step
// repaints; these animations look the same at a lower rate, and on a board
// drawn by the CPU every frame costs. The clock runs only while some cycle
// runs, at the fastest rate any running cycle asks for, so every cycle's step
// lands in the same frame; with none running (window hidden, reduce motion,
// no agent working) nothing ticks at all.
#include <chrono>
#include <vector>

#include <QObject>
#include <QTimer>

namespace tarnwick {

class AmbientFrames : public QObject {
  Q_OBJECT

 public:
  // The process's clock (GUI thread).
  static AmbientFrames* instance();

  // A cycle that wants a frame every `interval` while it runs. Subscribing
  // twice only changes the interval.
  void subscribe(QObject* cycle, std::chrono::milliseconds interval);
  void unsubscribe(QObject* cycle);

  bool active() const { return timer_.isActive(); }
  std::chrono::milliseconds interval() const { return std::chrono::milliseconds(timer_.interval()); }
  // Milliseconds on a monotonic clock, shared by every cycle.
  static qint64 nowMs();

 signals:
  // One frame: every running cycle steps to the given time.
  void frame(qint64 nowMs);

 private:
  explicit AmbientFrames(QObject* parent);
  void retime();

  struct Entry {
    QObject* cycle;
    std::chrono::milliseconds interval;
  };
  std::vector<Entry> entries_;
  QTimer timer_;
};

}  // namespace tarnwick
