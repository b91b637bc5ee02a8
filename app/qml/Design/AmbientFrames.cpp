/*
 * Runs one timer for all subscribed cycles and sends each timeout out as a frame with the current
 * time. Every subscribe and unsubscribe ends in retime, which adopts the shortest interval or
 * stops the timer when no entry is left. The time counts from the first nowMs call, so it serves
 * for measuring differences, not as a time of day.
 */
#include "AmbientFrames.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tarnwick {

AmbientFrames* AmbientFrames::instance() {
  static AmbientFrames* shared = new AmbientFrames(QCoreApplication::instance());
  return shared;
}

AmbientFrames::AmbientFrames(QObject* parent) : QObject(parent) {
  // Coarse timers may fire up to 5 % late and drift between frames; the
  // steps are meant to be even.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { emit frame(nowMs()); });
}

qint64 AmbientFrames::nowMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.elapsed();
}

void AmbientFrames::subscribe(QObject* cycle, std::chrono::milliseconds interval) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.cycle == cycle; });
  if (found != entries_.end()) {
    found->interval = interval;
  } else {
    entries_.push_back({cycle, interval});
  }
  retime();
}

void AmbientFrames::unsubscribe(QObject* cycle) {
  std::erase_if(entries_, [&](const Entry& e) { return e.cycle == cycle; });
  retime();
}

void AmbientFrames::retime() {
  if (entries_.empty()) {
    timer_.stop();
    return;
  }
  const auto fastest = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                         return a.interval < b.interval;
                       })->interval;
  // Starting an active QTimer begins its interval anew, so an unchanged pace is left alone;
  // otherwise each new subscriber would push back the next frame for the others.
  if (timer_.isActive() && timer_.interval() == fastest.count()) return;
  timer_.start(fastest);
}

}  // namespace tarnwick
