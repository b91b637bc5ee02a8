#pragma once
// Where the tray menu lives: the desktop's status-notifier tray, or a fake in
// tests (offscreen and Xvfb have no tray).
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tarnwick {

class TrayHost {
 public:
  virtual ~TrayHost();
  // Whether the desktop offers a tray at all.
  virtual bool available() const = 0;
  // Shows the tray icon with `menu` (not owned) as its menu.
  virtual void show(QMenu* menu) = 0;
  virtual void hide() = 0;
  virtual bool shown() const = 0;
};

// The desktop's tray through QSystemTrayIcon, titled "Tarnwick".
class SystemTrayHost : public TrayHost {
 public:
  SystemTrayHost();
  ~SystemTrayHost() override;
  bool available() const override;
  void show(QMenu* menu) override;
  void hide() override;
  bool shown() const override;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tarnwick
