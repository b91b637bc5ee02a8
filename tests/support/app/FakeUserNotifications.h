/*
 * Keeps requests and posts in public fields for a test to read. Posts are recorded whatever
 * `granted` says.
 */
#pragma once
// Records posted notifications; answers permission requests with `granted`.
#include <vector>

#include "model/platform/UserNotifications.h"

namespace tarnwick::test {

class FakeUserNotifications : public UserNotifications {
 public:
  struct Posted {
    QString title;
    QString body;
    // Lets a test compare entries, or the whole `posted` vector, with ==.
    bool operator==(const Posted&) const = default;
  };

  void requestPermission(std::function<void(bool)> done) override;
  void post(const QString& title, const QString& body) override;

  // Read at each request, so a test can change the answer between two.
  bool granted = true;
  int permissionRequests = 0;
  std::vector<Posted> posted;
};

}  // namespace tarnwick::test
