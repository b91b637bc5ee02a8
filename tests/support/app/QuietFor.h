#pragma once
// Proving that something does not happen. Waiting on a state proves what
// happens; only a stretch of time can prove that nothing does. The event loop
// runs for `ms` while `happened` is asked at every turn: true when it never
// held. Give it the shortest time in which the thing would have shown had it
// been going to (a timer's period and a little, a round trip through a
// child process), and say in the message what must not happen.
// Header only, for every test program that links Qt Test.
#include <functional>

#include <QTest>

namespace tarnwick::test {

[[nodiscard]] inline bool quietFor(int ms, const std::function<bool()>& happened) {
  return !QTest::qWaitFor(happened, ms);
}

// Waits on a stream of events coming to its end: until `count` has stayed the
// same for `ms` (change signals still on their way, the reads they start).
// False when it still changes after `timeoutMs`.
[[nodiscard]] inline bool stillFor(int ms, const std::function<long long()>& count, int timeoutMs = 10000) {
  return QTest::qWaitFor(
      [&] {
        const long long seen = count();
        return quietFor(ms, [&] { return count() != seen; });
      },
      timeoutMs);
}

}  // namespace tarnwick::test
