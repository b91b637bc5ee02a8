/*
 * Answers from the fake's own fields, with no event loop involved.
 */
#include "support/app/FakeUserNotifications.h"

namespace tarnwick::test {

void FakeUserNotifications::requestPermission(std::function<void(bool)> done) {
  ++permissionRequests;
  // The callback runs before requestPermission() returns; an empty one is skipped, though the
  // request still counts.
  if (done) done(granted);
}

void FakeUserNotifications::post(const QString& title, const QString& body) { posted.push_back({title, body}); }

}  // namespace tarnwick::test
