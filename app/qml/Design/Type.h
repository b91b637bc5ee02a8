#pragma once
// The type styles for QML: one font per style (`Type.body`), and for text
// that wraps, the fixed line height to use with Text.FixedHeight
// (`Type.lineHeight("body")`). StyledText applies both.
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/TextStyle.h"

#define TARNWICK_TYPE_STYLE(name) \
  Q_PROPERTY(QFont name READ name CONSTANT) \
 public: \
  QFont name() const { return TextStyles::font(TextStyles::name); } \
 private:

namespace tarnwick {

class Type : public QObject, public SharedSingleton<Type> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  TARNWICK_TYPE_STYLE(detailTitle)
  TARNWICK_TYPE_STYLE(sheetTitle)
  TARNWICK_TYPE_STYLE(windowTitle)
  TARNWICK_TYPE_STYLE(cardTitle)
  TARNWICK_TYPE_STYLE(body)
  TARNWICK_TYPE_STYLE(section)
  TARNWICK_TYPE_STYLE(ui)
  TARNWICK_TYPE_STYLE(uiMedium)
  TARNWICK_TYPE_STYLE(columnHeader)
  TARNWICK_TYPE_STYLE(sidebarItem)
  TARNWICK_TYPE_STYLE(sidebarItemSelected)
  TARNWICK_TYPE_STYLE(meta)
  TARNWICK_TYPE_STYLE(stepBody)
  TARNWICK_TYPE_STYLE(lead)
  TARNWICK_TYPE_STYLE(small)
  TARNWICK_TYPE_STYLE(chip)
  TARNWICK_TYPE_STYLE(mono)
  TARNWICK_TYPE_STYLE(monoBlock)
  TARNWICK_TYPE_STYLE(initials)
  TARNWICK_TYPE_STYLE(initialsTile)
  TARNWICK_TYPE_STYLE(projectGlyph)

 public:
  // The font of the style called `style` (the `ui` font for unknown names).
  Q_INVOKABLE QFont font(const QString& style) const;
  // The line height for Text.FixedHeight: natural spacing plus the style's
  // extra line spacing (0 for one-line styles).
  Q_INVOKABLE qreal lineHeight(const QString& style) const;
  // The extra spacing between wrapped lines alone.
  Q_INVOKABLE qreal lineSpacing(const QString& style) const;

 private:
  friend class SharedSingleton<Type>;
  explicit Type(QObject* parent);
};

}  // namespace tarnwick
