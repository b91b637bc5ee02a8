#pragma once
// The settings window's computed texts: the tab titles, the About pane's
// version and link, the Usage pane's last-scan line, the Data pane's import
// question and result, and the managed-agent rows' removal texts.
#include <string>
#include <vector>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include "core/TodoImport.h"
#include "model/SettingsTab.h"

namespace tarnwick::SettingsTexts {

// "General", "Shortcuts", "Agents", "Usage", "Notifications", "Data", "About".
QString tabTitle(SettingsTab tab);
// The symbol drawn above each title: "gearshape", "keyboard", "cpu",
// "number", "bell", "externaldrive", "info.circle".
QString tabSymbol(SettingsTab tab);

// "Version " and the version, or "Version —" when it is empty.
QString versionLine(const QString& version);
// The link's text: the site's host without the scheme ("" for no host).
QString siteHost(const QUrl& site);

// "Last scanned " and the time of day of `scan` in `locale`'s short time
// format, in the local time zone.
QString lastScanned(const QDateTime& scan, const QLocale& locale);

// "No checklist items found."
QString noChecklistItems();
// Why a Reveal showed nothing.
QString noFileManager();
// "Import 1 task?", "Import 7 tasks?".
QString importQuestion(size_t count);
// The first five items, one per line: "✓ " and the title when ticked, "• "
// and the title when open.
QString importPreview(const std::vector<TodoImport::ImportedTask>& items);
// "Imported 1 task.", "Imported 0 tasks.".
QString importResult(int count);

// "Remove <name> from Tarnwick?" and "Remove <name>".
QString removeAgentTitle(const QString& name);
QString removeAgentButton(const QString& name);
// The Delete button's tooltip.
QString deleteAgentTooltip(bool deletable);

}  // namespace tarnwick::SettingsTexts
