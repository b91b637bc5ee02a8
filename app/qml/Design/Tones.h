#pragma once
// The semantic colours for QML, resolved for the application's appearance
// (AppAppearance); every token notifies when the appearance changes.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/PaletteTokens.h"

#define TARNWICK_PALETTE_TOKEN(name) \
  Q_PROPERTY(QColor name READ name NOTIFY changed) \
 public: \
  QColor name() const { return color(PaletteTokens::name); } \
 private:

namespace tarnwick {

class Tones : public QObject, public SharedSingleton<Tones> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  TARNWICK_PALETTE_TOKEN(bgWindow)
  TARNWICK_PALETTE_TOKEN(bgSidebar)
  TARNWICK_PALETTE_TOKEN(bgBoard)
  TARNWICK_PALETTE_TOKEN(bgCard)
  TARNWICK_PALETTE_TOKEN(bgPrompt)
  TARNWICK_PALETTE_TOKEN(lineStrong)
  TARNWICK_PALETTE_TOKEN(lineSubtle)
  TARNWICK_PALETTE_TOKEN(inkPrimary)
  TARNWICK_PALETTE_TOKEN(inkSecondary)
  TARNWICK_PALETTE_TOKEN(inkTertiary)
  TARNWICK_PALETTE_TOKEN(fillChip)
  TARNWICK_PALETTE_TOKEN(laneFill)
  TARNWICK_PALETTE_TOKEN(buttonPrimary)
  TARNWICK_PALETTE_TOKEN(buttonPrimaryInk)
  TARNWICK_PALETTE_TOKEN(bugText)
  TARNWICK_PALETTE_TOKEN(bugFill)
  TARNWICK_PALETTE_TOKEN(statusOK)
  TARNWICK_PALETTE_TOKEN(switchOn)
  TARNWICK_PALETTE_TOKEN(costAccent)

 public:
  // An opaque colour from a hex hue ("#RRGGBB" or "RRGGBB"); unreadable
  // text is black.
  Q_INVOKABLE QColor hex(const QString& text) const;

  static QColor color(const DynamicColor& token);

 signals:
  void changed();

 private:
  friend class SharedSingleton<Tones>;
  explicit Tones(QObject* parent);
};

}  // namespace tarnwick
