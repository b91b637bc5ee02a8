#pragma once
// Software updates: tells the person about a newer version and opens its
// page. It downloads and runs nothing.
#include <QObject>

namespace tarnwick {

class Updater : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Updater() override;

  // Starts the automatic schedule (when switched on). Not called in capture
  // mode or under tests.
  virtual void start() = 0;
  // A check the person asked for, with its own feedback.
  virtual void checkForUpdates() = 0;
  // Whether a check may start now.
  virtual bool canCheckForUpdates() const = 0;
  virtual bool automaticallyChecksForUpdates() const = 0;
  virtual void setAutomaticallyChecksForUpdates(bool on) = 0;

 signals:
  void canCheckForUpdatesChanged();
};

}  // namespace tarnwick
