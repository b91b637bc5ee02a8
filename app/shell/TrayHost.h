#pragma once
// Where the tray menu lives: the desktop's status-notifier tray, or a fake in
// tests (offscreen and Xvfb have no tray).
#include <functional>
#include <memory>

class QIcon;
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
  // What a plain click on the icon does (StatusNotifierItem's Activate).
  void setActivation(std::function<void()> activate) { activate_ = std::move(activate); }

 protected:
  void activated() {
    if (activate_) activate_();
  }

 private:
  std::function<void()> activate_;
};

// The desktop's tray through QSystemTrayIcon, titled "Tarnwick". A click
// (Activate) or double click on the icon runs the activation; the menu opens
// on its own gesture.
class SystemTrayHost : public TrayHost {
 public:
  SystemTrayHost();
  ~SystemTrayHost() override;
  bool available() const override;
  void show(QMenu* menu) override;
  void hide() override;
  bool shown() const override;
  // The application's icon: the tray's, the windows' and the notifications'.
  static QIcon applicationIcon();

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tarnwick
