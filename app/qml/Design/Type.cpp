#include "Type.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace tarnwick {

namespace {

const TextStyle& styleNamed(const QString& name) {
  const TextStyle* s = TextStyles::byName(name.toStdString());
  return s ? *s : TextStyles::ui;
}

}  // namespace

Type::Type(QObject* parent) : QObject(parent) {}

Type* Type::instance() {
  static Type* shared = new Type(QCoreApplication::instance());
  return shared;
}

Type* Type::create(QQmlEngine*, QJSEngine*) {
  Type* t = instance();
  QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
  return t;
}

QFont Type::font(const QString& style) const { return TextStyles::font(styleNamed(style)); }

qreal Type::lineHeight(const QString& style) const { return TextStyles::fixedLineHeight(styleNamed(style)); }

qreal Type::lineSpacing(const QString& style) const { return TextStyles::lineSpacing(styleNamed(style)); }

}  // namespace tarnwick
