#pragma once
// The person's application preferences (the user defaults), read and written
// through QSettings. Every window, menu and settings pane goes through the one
// instance the shell makes and hands the model, so a write anywhere is seen
// everywhere at once: each property notifies on a real change.
#include <QKeySequence>
#include <QObject>
#include <QSettings>
#include <QString>

namespace tarnwick {

// The keys the preferences are stored under: the on-disk names, kept as they
// are so an upgrade reads what an earlier version wrote. The global hot keys
// are stored under their shortcut's own name (GlobalShortcut::quickAdd,
// GlobalShortcut::screenshotBug).
namespace PreferenceKeys {
inline constexpr const char* appearance = "appearance";
inline constexpr const char* menuBarEnabled = "menuBarEnabled";
inline constexpr const char* showTokensOnCards = "showTokensOnCards";
inline constexpr const char* notificationsEnabled = "notificationsEnabled";
}  // namespace PreferenceKeys

class Preferences : public QObject {
  Q_OBJECT
  // "system", "light" or "dark" ("system" when unset).
  Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
  // Whether the tray menu is shown (true when unset).
  Q_PROPERTY(bool menuBarEnabled READ menuBarEnabled WRITE setMenuBarEnabled NOTIFY menuBarEnabledChanged)
  // Whether task cards show token figures (false when unset).
  Q_PROPERTY(bool showTokensOnCards READ showTokensOnCards WRITE setShowTokensOnCards NOTIFY showTokensOnCardsChanged)
  // Whether agent activity is notified (false when unset).
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                 notificationsEnabledChanged)

 public:
  // Reads from the application's default QSettings (organisation and
  // application names must be set before).
  explicit Preferences(QObject* parent = nullptr);

  QString appearance() const;
  // Stores the raw text; an unknown text is stored as "system".
  void setAppearance(const QString& appearance);
  bool menuBarEnabled() const;
  void setMenuBarEnabled(bool enabled);
  bool showTokensOnCards() const;
  void setShowTokensOnCards(bool show);
  bool notificationsEnabled() const;
  void setNotificationsEnabled(bool enabled);

  // The global hot key stored under `name` ("quickAdd", "screenshotBug") as
  // QKeySequence portable text: its default while nothing is stored, "" when
  // the person cleared it.
  Q_INVOKABLE QString hotKey(const QString& name) const;
  // Stores the binding and announces it with hotKeyChanged, so the hot-key
  // layer grabs the new keys.
  Q_INVOKABLE void setHotKey(const QString& name, const QString& binding);
  // The keys the hot key `name` is bound to (GlobalShortcut::fromStored):
  // empty when the person cleared it or stored text that is no key sequence.
  QKeySequence hotKeySequence(const QString& name) const;

 signals:
  void appearanceChanged();
  void menuBarEnabledChanged();
  void showTokensOnCardsChanged();
  void notificationsEnabledChanged();
  void hotKeyChanged(const QString& name);

 private:
  // Stores a yes/no preference; tells `changed` when it differs from `current`.
  void storeFlag(const char* key, bool value, bool current, void (Preferences::*changed)());

  QSettings settings_;
};

}  // namespace tarnwick
