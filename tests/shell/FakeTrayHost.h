#pragma once
// A tray that a test can make available or not, and that keeps the menu it
// was given.
#include <QMenu>
#include <QPointer>

#include "shell/TrayHost.h"

namespace tarnwick::test {

class FakeTrayHost : public TrayHost {
 public:
  bool available() const override { return isAvailable; }
  void show(QMenu* menu) override {
    shownMenu = menu;
    isShown = true;
  }
  void hide() override { isShown = false; }
  bool shown() const override { return isShown; }
  // A plain click on the icon.
  void click() { activated(); }

  bool isAvailable = true;
  bool isShown = false;
  QPointer<QMenu> shownMenu;
};

}  // namespace tarnwick::test
