#pragma once
// The application as its windows see it: whether the settings window shows,
// and the way to end the application. The application object derives from
// it, so QML can name this type while the windows' owner stays above the
// QML module.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class AppShell : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application hands its windows itself.")
  // Whether the settings window is shown.
  Q_PROPERTY(bool settingsOpen READ settingsOpen WRITE setSettingsOpen NOTIFY settingsOpenChanged)

 public:
  explicit AppShell(QObject* parent = nullptr) : QObject(parent) {}

  bool settingsOpen() const { return settingsOpen_; }
  // Emits settingsOpenChanged on a change, then lets the application bring
  // the window forward (settingsShown) once QML has made it visible.
  void setSettingsOpen(bool open);
  // Asks the application to end (the menus' and tray's "Quit Tarnwick"):
  // emits quitRequested.
  Q_INVOKABLE void quit() { emit quitRequested(); }

 signals:
  void settingsOpenChanged();
  // The person (or a signal) asked the application to end.
  void quitRequested();

 protected:
  // Runs after settingsOpen turned true and its change was announced.
  virtual void settingsShown() {}

 private:
  bool settingsOpen_ = false;
};

}  // namespace tarnwick
