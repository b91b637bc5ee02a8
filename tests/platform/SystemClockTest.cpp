// The machine clock's waits: both kinds fire on the GUI thread after their
// delay, and a dropped handle, a gone context or a handle dropped inside its
// own callback never misbehave.
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/SystemClock.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Starts waits on a real SystemClock and spins the Qt event loop until a counter shows whether
// their callbacks ran. The parameterised cases run once for the suspending and once for the
// continuous wait kind. A wait needs both its handle and its context object alive to fire, so the
// cases end one or the other.
class SystemClockTest : public ::testing::TestWithParam<Clock::WaitKind> {};

TEST_P(SystemClockTest, AWaitFiresOnceAfterItsDelay) {
  SystemClock clock;
  QObject context;
  int fired = 0;
  QElapsedTimer timer;
  timer.start();
  auto wait = clock.wait(50ms, GetParam(), &context, [&] { ++fired; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));
  EXPECT_GE(timer.elapsed(), 45);
  EXPECT_TRUE(quietFor(100, [&] { return fired != 1; })) << "fires again";
}

TEST_P(SystemClockTest, DroppedHandlesAndGoneContextsNeverFire) {
  SystemClock clock;
  int fired = 0;
  {
    QObject context;
    // Locals die in reverse order, so this handle goes before its context; the orphan below covers
    // the opposite order.
    auto dropped = clock.wait(20ms, GetParam(), &context, [&] { ++fired; });
  }
  auto context = std::make_unique<QObject>();
  auto orphan = clock.wait(20ms, GetParam(), context.get(), [&] { ++fired; });
  context.reset();
  QObject other;
  auto cancelled = clock.wait(20ms, GetParam(), &other, [&] { ++fired; });
  cancelled->cancel();
  // One watch of 150 ms outlasts all three 20 ms delays.
  EXPECT_TRUE(quietFor(150, [&] { return fired != 0; }));
}

TEST_P(SystemClockTest, ACallbackMayDropItsOwnHandleAndStartTheNextWait) {
  SystemClock clock;
  QObject context;
  std::unique_ptr<ClockWait> handle;
  int fired = 0;
  std::function<void()> again = [&] {
    ++fired;
    // This destroys the wait whose callback is running. The function itself lives in the test's
    // scope, so its captures stay valid for the next wait.
    handle.reset();
    if (fired < 3) handle = clock.wait(10ms, GetParam(), &context, again);
  };
  handle = clock.wait(0ms, GetParam(), &context, again);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 3; }, 5000));
}

TEST(SystemClock, NowIsTheWallClock) {
  SystemClock clock;
  const auto difference = clock.now() - std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(difference), 1s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SystemClockTest,
                         ::testing::Values(Clock::WaitKind::suspending, Clock::WaitKind::continuous));

}  // namespace
}  // namespace tarnwick::test
