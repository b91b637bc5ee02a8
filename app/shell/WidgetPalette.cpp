/*
 * Copies the design's colours from Tones into a QPalette and installs it for the whole
 * application. A palette holds plain colour values, so a change of appearance reaches it only when
 * a new one is built and set.
 */
#include "shell/WidgetPalette.h"

#include <QApplication>

#include "AppAppearance.h"
#include "Tones.h"

namespace tarnwick {

QPalette WidgetPalette::current() {
  const Tones* colours = Tones::instance();
  QPalette palette;
  const QColor window = colours->bgWindow();
  const QColor base = colours->bgCard();
  const QColor ink = colours->inkPrimary();
  const QColor muted = colours->inkTertiary();
  // Active and Inactive share one set of colours, so a window keeps its look when it loses focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, ink);
    palette.setColor(group, QPalette::Base, base);
    palette.setColor(group, QPalette::AlternateBase, colours->bgSidebar());
    palette.setColor(group, QPalette::Text, ink);
    palette.setColor(group, QPalette::Button, colours->fillChip());
    palette.setColor(group, QPalette::ButtonText, ink);
    palette.setColor(group, QPalette::ToolTipBase, colours->bgCard());
    palette.setColor(group, QPalette::ToolTipText, ink);
    palette.setColor(group, QPalette::PlaceholderText, muted);
    palette.setColor(group, QPalette::Highlight, colours->buttonPrimary());
    palette.setColor(group, QPalette::HighlightedText, colours->buttonPrimaryInk());
    palette.setColor(group, QPalette::Mid, colours->lineStrong());
    palette.setColor(group, QPalette::Midlight, colours->lineSubtle());
    palette.setColor(group, QPalette::Light, base);
    palette.setColor(group, QPalette::Dark, colours->lineStrong());
    palette.setColor(group, QPalette::Link, colours->buttonPrimary());
  }
  palette.setColor(QPalette::Disabled, QPalette::Window, window);
  palette.setColor(QPalette::Disabled, QPalette::Base, base);
  palette.setColor(QPalette::Disabled, QPalette::Button, colours->fillChip());
  // TrayMenu::secondaryColor() reads the disabled WindowText back from the application palette, so
  // this tone also colours the tray dots of tasks without a readable hue.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, muted);
  }
  return palette;
}

// TarnwickApp's constructor runs applyScheme() first, so the scheme is set before the first
// palette is built. Each call adds another connection, which lasts as long as qApp, its context
// object.
void WidgetPalette::follow() {
  QApplication::setPalette(current());
  QObject::connect(AppAppearance::instance(), &AppAppearance::changed, qApp,
                   [] { QApplication::setPalette(current()); });
}

}  // namespace tarnwick
