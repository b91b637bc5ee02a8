#pragma once
// The tray's menu: the tasks in progress across all projects, then "Quick
// add…", "Open Tarnwick" and "Quit Tarnwick". Rebuilt from the model's list
// whenever it changes.
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QColor>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>

#include "loading/MenuTaskVM.h"

namespace tarnwick {

class TrayMenu : public QObject {
  Q_OBJECT

 public:
  explicit TrayMenu(QObject* parent = nullptr);
  ~TrayMenu() override;

  // A task row: the key, two spaces, the title, as an action's text
  // (actionText()).
  static QString rowText(const MenuTaskVM& task);
  // The same row for a menu the desktop's tray reads over D-Bus.
  static QString exportedRowText(const MenuTaskVM& task);
  // A stored text as a menu action's text that shows it literally: "&"
  // doubled, tabs and line breaks as spaces, cut with "…" after
  // maxRowCharacters characters.
  static QString actionText(QString text);
  // actionText() for a menu exported over D-Bus: Qt turns the first "&" of
  // an action's text into the wire's mnemonic "_", and the wire reads "_"
  // as a mnemonic and "__" as an underscore. So underscores are doubled and
  // the first "&" is doubled (it goes out as "_&", a marked "&"); every other
  // "&" goes out as it is.
  static QString exportedText(QString text);
  static constexpr qsizetype maxRowCharacters = 120;
  // The dot colour of a row: `hueHex` without "#" at either end, read as an
  // unsigned 64-bit hex number whose low 24 bits are the sRGB colour; an
  // empty or unreadable text gives `fallback`.
  static QColor dotColor(std::string_view hueHex, const QColor& fallback);
  // The fallback of dotColor(): the desktop's dimmed (disabled) text colour.
  static QColor secondaryColor();

  // Replaces the task rows, labelled for the menu's current form: a plain
  // menu, or one the tray exports over D-Bus (it has a platform menu then).
  // The same number of rows in the same form keeps its actions and relabels
  // only the rows that changed.
  void rebuild(const std::vector<MenuTaskVM>& tasks);
  QMenu* menu() { return &menu_; }

 signals:
  void openRequested();
  void quickAddRequested();
  void quitRequested();

 private:
  QMenu menu_;
  // The task rows as last built, with the hue each one's dot was drawn in
  // and the form and fallback colour they were built for.
  std::vector<QAction*> rows_;
  std::vector<std::string> rowHues_;
  bool rowsExported_ = false;
  QColor rowsFallback_;
};

}  // namespace tarnwick
