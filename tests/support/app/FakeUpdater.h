/*
 * Counts starts and checks, and holds two flags that are true at first. A check is counted even
 * while canCheck_ is false. setCanCheck() signals a change; setAutomaticallyChecksForUpdates()
 * only stores.
 */
#pragma once
// An updater that counts what it was asked.
#include "model/platform/Updater.h"

namespace tarnwick::test {

class FakeUpdater : public Updater {
  Q_OBJECT
 public:
  using Updater::Updater;

  void start() override { ++starts; }
  void checkForUpdates() override { ++checks; }
  bool canCheckForUpdates() const override { return canCheck_; }
  bool automaticallyChecksForUpdates() const override { return automatic_; }
  void setAutomaticallyChecksForUpdates(bool on) override { automatic_ = on; }
  void setCanCheck(bool can);

  int starts = 0;
  int checks = 0;

 private:
  bool canCheck_ = true;
  bool automatic_ = true;
};

}  // namespace tarnwick::test
