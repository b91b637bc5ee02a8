/*
 * Two recorders whose public fields a test reads directly. Permission is granted at once, on the
 * caller's stack, and requests are not counted.
 */
#pragma once
// Notifications and clipboard that only remember what they were given.
#include <utility>
#include <vector>

#include <QString>

#include "model/platform/Pasteboard.h"
#include "model/platform/UserNotifications.h"

namespace tarnwick::test {

class RecordingNotifications : public UserNotifications {
 public:
  // `done` must hold a function, as it is called unchecked.
  void requestPermission(std::function<void(bool)> done) override { done(true); }
  void post(const QString& title, const QString& body) override { posted.emplace_back(title, body); }
  std::vector<std::pair<QString, QString>> posted;
};

class RecordingPasteboard : public Pasteboard {
 public:
  void setPlainText(const QString& text) override {
    // The parameter hides the field, hence `this->`.
    this->text = text;
    // Setting the same text again counts too.
    ++writes;
  }
  QString plainText() const override { return text; }
  QString text;
  int writes = 0;
};

}  // namespace tarnwick::test
