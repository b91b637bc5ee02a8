#include "platform/SystemClock.h"

#include <cerrno>
#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

namespace tarnwick {

namespace {

// Runs `fn` once, unless the wait was cancelled or the context has gone. The
// callback may destroy the handle that owns this trigger, so it is taken out
// before it runs and nothing of the trigger is touched afterwards.
struct Trigger {
  QPointer<QObject> context;
  std::function<void()> fn;
  bool hasContext = false;

  void fire() {
    if (!fn || (hasContext && !context)) return;
    std::function<void()> run = std::move(fn);
    fn = nullptr;
    run();
  }
};

// Owns the object that drives one wait (a QTimer or a BootTimer). Dropping or
// cancelling it silences the trigger, stops the driver and deletes it later:
// the handle may be dropped from inside the driver's own signal.
class DrivenWait : public ClockWait {
 public:
  DrivenWait(std::shared_ptr<Trigger> trigger, QObject* driver, std::function<void()> stop)
      : trigger_(std::move(trigger)), driver_(driver), stop_(std::move(stop)) {}
  ~DrivenWait() override { cancel(); }
  void cancel() override {
    if (trigger_) trigger_->fn = nullptr;
    if (driver_) {
      stop_();
      driver_->deleteLater();
      driver_ = nullptr;
    }
  }

 private:
  std::shared_ptr<Trigger> trigger_;
  QObject* driver_;
  std::function<void()> stop_;
};

std::unique_ptr<ClockWait> timerWait(std::chrono::nanoseconds delay, std::shared_ptr<Trigger> trigger) {
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, std::chrono::nanoseconds(0))));
  QObject::connect(timer, &QTimer::timeout, [trigger] { trigger->fire(); });
  timer->start();
  return std::make_unique<DrivenWait>(std::move(trigger), timer, [timer] { timer->stop(); });
}

// Owns the timerfd and its notifier.
class BootTimer : public QObject {
 public:
  BootTimer(int fd, std::shared_ptr<Trigger> trigger) : fd_(fd), notifier_(fd, QSocketNotifier::Read, this) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this, trigger] {
      uint64_t expirations = 0;
      while (::read(fd_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
      }
      notifier_.setEnabled(false);
      trigger->fire();
    });
  }
  ~BootTimer() override { ::close(fd_); }
  void stop() { notifier_.setEnabled(false); }

 private:
  int fd_;
  QSocketNotifier notifier_;
};

int armedBootTimer(std::chrono::nanoseconds delay) {
  const int fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) return -1;
  // A zero it_value disarms a timerfd: the shortest wait is one nanosecond.
  const int64_t ns = std::max<int64_t>(delay.count(), 1);
  itimerspec due{};
  due.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  due.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  if (::timerfd_settime(fd, 0, &due, nullptr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Timestamp::Date SystemClock::now() const { return std::chrono::system_clock::now(); }

std::unique_ptr<ClockWait> SystemClock::wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                             std::function<void()> fn) {
  auto trigger = std::make_shared<Trigger>();
  trigger->context = context;
  trigger->hasContext = context != nullptr;
  trigger->fn = std::move(fn);
  if (kind == WaitKind::continuous && delay > std::chrono::nanoseconds(0)) {
    const int fd = armedBootTimer(delay);
    if (fd >= 0) {
      auto* timer = new BootTimer(fd, trigger);
      return std::make_unique<DrivenWait>(std::move(trigger), timer, [timer] { timer->stop(); });
    }
  }
  return timerWait(delay, std::move(trigger));
}

}  // namespace tarnwick
