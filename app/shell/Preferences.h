#pragma once
// The person's application preferences (the user defaults), read and written
// through QSettings. Every window, menu and settings pane goes through the one
// instance the shell makes, so a write anywhere is seen everywhere at once:
// each property notifies on a real change.
#include <QObject>
#include <QSettings>
#include <QString>

namespace tarnwick {

class Preferences : public QObject {
  Q_OBJECT
  // "system", "light" or "dark" ("system" when unset).
  Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
  // Whether the tray menu is shown (true when unset).
  Q_PROPERTY(bool menuBarEnabled READ menuBarEnabled WRITE setMenuBarEnabled NOTIFY menuBarEnabledChanged)

 public:
  // Reads from the application's default QSettings (organisation and
  // application names must be set before).
  explicit Preferences(QObject* parent = nullptr);

  QString appearance() const;
  // Stores the raw text; an unknown text is stored as "system".
  void setAppearance(const QString& appearance);
  bool menuBarEnabled() const;
  void setMenuBarEnabled(bool enabled);

 signals:
  void appearanceChanged();
  void menuBarEnabledChanged();

 private:
  QSettings settings_;
};

}  // namespace tarnwick
