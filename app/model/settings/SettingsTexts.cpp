/*
 * Builds the settings window's texts from plain values, without keeping state or reaching for the
 * model. SettingsPanes calls these functions and passes the strings on to the view or into its
 * result line. Counted texts share one helper for singular and plural.
 */
#include "model/settings/SettingsTexts.h"

#include <QRegularExpression>

namespace tarnwick::SettingsTexts {

namespace {

// Starts with the space that parts it from the number. Only 1 is singular, so 0 gives " tasks".
QString tasks(size_t count) { return count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks"); }

}  // namespace

QString tabTitle(SettingsTab tab) {
  // There is no default case, so compilers can warn when a new tab lacks its title; the empty
  // string below covers values outside the enum.
  switch (tab) {
    case SettingsTab::general: return QStringLiteral("General");
    case SettingsTab::shortcuts: return QStringLiteral("Shortcuts");
    case SettingsTab::agents: return QStringLiteral("Agents");
    case SettingsTab::usage: return QStringLiteral("Usage");
    case SettingsTab::notifications: return QStringLiteral("Notifications");
    case SettingsTab::data: return QStringLiteral("Data");
    case SettingsTab::about: return QStringLiteral("About");
  }
  return QString();
}

// Needs a case for each tab just as tabTitle does, or the new tab gets an empty symbol name.
QString tabSymbol(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general: return QStringLiteral("gearshape");
    case SettingsTab::shortcuts: return QStringLiteral("keyboard");
    case SettingsTab::agents: return QStringLiteral("cpu");
    case SettingsTab::usage: return QStringLiteral("number");
    case SettingsTab::notifications: return QStringLiteral("bell");
    case SettingsTab::data: return QStringLiteral("externaldrive");
    case SettingsTab::about: return QStringLiteral("info.circle");
  }
  return QString();
}

QString versionLine(const QString& version) {
  return QStringLiteral("Version ") + (version.isEmpty() ? QStringLiteral("\u2014") : version);
}

QString siteHost(const QUrl& site) { return site.host(); }

QString lastScanned(const QDateTime& scan, const QLocale& locale) {
  // Some locales' short form (the C locale's among them) carries seconds,
  // which only tick out of date beside a scan made minutes ago.
  static const QRegularExpression seconds(QStringLiteral("[:.,]?s{1,2}"));
  QString format = locale.timeFormat(QLocale::ShortFormat);
  // The separator goes with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP" becomes
  // "h:mm AP".
  format.remove(seconds);
  // Converted to local time first, since time() alone would give the hour in whatever zone the
  // scan's date carries.
  return QStringLiteral("Last scanned ") + locale.toString(scan.toLocalTime().time(), format);
}

QString noFileManager() {
  return QStringLiteral("No file manager answered, and the folder could not be opened with xdg-open.");
}

QString noChecklistItems() { return QStringLiteral("No checklist items found."); }

QString importQuestion(size_t count) {
  return QStringLiteral("Import ") + QString::number(count) + tasks(count) + QStringLiteral("?");
}

QString importPreview(const std::vector<TodoImport::ImportedTask>& items) {
  QStringList lines;
  // Seven items give five lines and no hint of the other two; importQuestion states the full
  // count.
  for (size_t i = 0; i < items.size() && i < 5; ++i) {
    lines << (items[i].done ? QStringLiteral("\u2713 ") : QStringLiteral("\u2022 ")) +
                 QString::fromStdString(items[i].title);
  }
  return lines.join(QLatin1Char('\n'));
}

QString importResult(int count) {
  // The cast serves only the singular test; the number shown is the int itself.
  return QStringLiteral("Imported ") + QString::number(count) + tasks(static_cast<size_t>(count)) +
         QStringLiteral(".");
}

QString removeAgentTitle(const QString& name) {
  return QStringLiteral("Remove ") + name + QStringLiteral(" from Tarnwick?");
}

QString removeAgentButton(const QString& name) { return QStringLiteral("Remove ") + name; }

QString deleteAgentTooltip(bool deletable) {
  // The false text also tells the user what to do instead, as the agent cannot be removed.
  return deletable ? QStringLiteral("Remove this agent from Tarnwick")
                   : QStringLiteral("Has activity \u2014 hide it instead");
}

}  // namespace tarnwick::SettingsTexts
