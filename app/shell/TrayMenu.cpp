#include "shell/TrayMenu.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "loading/DisplayText.h"


namespace tarnwick {

namespace {

// An 8 × 8 filled circle (drawn at twice the size for sharp scaling).
QIcon dotIcon(const QColor& color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0, 0, 16, 16));
  return QIcon(pixmap);
}

}  // namespace

TrayMenu::TrayMenu(QObject* parent) : QObject(parent) { rebuild({}); }

TrayMenu::~TrayMenu() = default;

namespace {

// A task's row as written: its key, then its title as an isolated run.
QString rowLabel(const MenuTaskVM& task) {
  return QString::fromStdString(task.key) + QStringLiteral("  ") +
         QString::fromStdString(DisplayText::isolated(task.title));
}

}  // namespace

QString TrayMenu::rowText(const MenuTaskVM& task) { return actionText(rowLabel(task)); }

QString TrayMenu::exportedRowText(const MenuTaskVM& task) { return exportedText(rowLabel(task)); }

namespace {

// A stored title as one row's plain text: no tab, no line break, bounded.
QString boundedRow(QString text) {
  // A stored title is shown, never read: no "&" mnemonic, no tab that would
  // start the shortcut column, no line break, and a bounded length (the
  // menu measures every character of its rows).
  if (text.size() > TrayMenu::maxRowCharacters) {
    qsizetype cut = TrayMenu::maxRowCharacters;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    text.truncate(cut);
    text += QChar(0x2026);
  }
  for (QChar& c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  }
  return text;
}

}  // namespace

QString TrayMenu::actionText(QString text) {
  text = boundedRow(std::move(text));
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

QString TrayMenu::exportedText(QString text) {
  text = boundedRow(std::move(text));
  text.replace(QLatin1Char('_'), QStringLiteral("__"));
  const qsizetype firstAmpersand = text.indexOf(QLatin1Char('&'));
  if (firstAmpersand >= 0) text.insert(firstAmpersand, QLatin1Char('&'));
  return text;
}

QColor TrayMenu::dotColor(std::string_view hueHex, const QColor& fallback) {
  while (!hueHex.empty() && hueHex.front() == '#') hueHex.remove_prefix(1);
  while (!hueHex.empty() && hueHex.back() == '#') hueHex.remove_suffix(1);
  if (hueHex.empty()) return fallback;
  std::uint64_t value = 0;
  const char* end = hueHex.data() + hueHex.size();
  const auto [ptr, error] = std::from_chars(hueHex.data(), end, value, 16);
  if (error != std::errc() || ptr != end) return fallback;
  return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                         static_cast<int>(value & 0xFF));
}

QColor TrayMenu::secondaryColor() {
  return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void TrayMenu::rebuild(const std::vector<MenuTaskVM>& tasks) {
  const QColor fallback = secondaryColor();
  const bool exported = menu_.platformMenu() != nullptr;
  auto label = [exported](const MenuTaskVM& task) { return exported ? exportedRowText(task) : rowText(task); };
  // Agents at full speed retitle and reorder their tasks many times a second
  // while the menu stays closed: with the same number of rows in the same
  // form, only the rows whose label or dot changed are touched, and an equal
  // list touches nothing (a desktop tray reading the menu over D-Bus is told
  // of each change).
  if (!rows_.empty() && rows_.size() == tasks.size() && exported == rowsExported_ && fallback == rowsFallback_) {
    for (size_t i = 0; i < tasks.size(); ++i) {
      rows_[i]->setText(label(tasks[i]));  // a no-op when equal
      if (rowHues_[i] != tasks[i].hueHex) {
        rows_[i]->setIcon(dotIcon(dotColor(tasks[i].hueHex, fallback)));
        rowHues_[i] = tasks[i].hueHex;
      }
    }
    return;
  }
  menu_.clear();
  rows_.clear();
  rowHues_.clear();
  rowsExported_ = exported;
  rowsFallback_ = fallback;
  if (tasks.empty()) {
    menu_.addAction(QStringLiteral("No tasks in progress"))->setEnabled(false);
  }
  for (const MenuTaskVM& task : tasks) {
    QAction* row = menu_.addAction(dotIcon(dotColor(task.hueHex, fallback)), label(task));
    // A row brings the window forward; it does not open the task.
    connect(row, &QAction::triggered, this, &TrayMenu::openRequested);
    rows_.push_back(row);
    rowHues_.push_back(task.hueHex);
  }
  menu_.addSeparator();
  // No key hint: a desktop's exported tray menu takes no keys of ours, and
  // the quick-add hot key is the person's own choice in Settings.
  QAction* quickAdd = menu_.addAction(QStringLiteral("Quick add…"));
  connect(quickAdd, &QAction::triggered, this, &TrayMenu::quickAddRequested);
  connect(menu_.addAction(QStringLiteral("Open Tarnwick")), &QAction::triggered, this, &TrayMenu::openRequested);
  menu_.addSeparator();
  connect(menu_.addAction(QStringLiteral("Quit Tarnwick")), &QAction::triggered, this, &TrayMenu::quitRequested);
}

}  // namespace tarnwick
