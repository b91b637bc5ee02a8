#include "Type.h"


namespace tarnwick {

namespace {

const TextStyle& styleNamed(const QString& name) {
  const TextStyle* s = TextStyles::byName(name.toStdString());
  return s ? *s : TextStyles::ui;
}

}  // namespace

Type::Type(QObject* parent) : QObject(parent) {}

QFont Type::font(const QString& style) const { return TextStyles::font(styleNamed(style)); }

qreal Type::lineHeight(const QString& style) const { return TextStyles::fixedLineHeight(styleNamed(style)); }

qreal Type::lineSpacing(const QString& style) const { return TextStyles::lineSpacing(styleNamed(style)); }

}  // namespace tarnwick
