#include "Type.h"

#include <unordered_map>

namespace tarnwick {

namespace {

const TextStyle& styleNamed(const QString& name) {
  const TextStyle* s = TextStyles::byName(name.toStdString());
  return s ? *s : TextStyles::ui;
}

}  // namespace

Type::Type(QObject* parent) : QObject(parent) {}

QFont Type::font(const QString& style) const { return TextStyles::font(styleNamed(style)); }

// Every styled text asks once as it is made (a full board's cards ask
// thousands of times) and the answer needs a font's metrics; the styles'
// fonts never change while the app runs, so each style is measured once.
qreal Type::lineHeight(const QString& style) const {
  static std::unordered_map<const TextStyle*, qreal> measured;
  const TextStyle* named = &styleNamed(style);
  auto it = measured.find(named);
  if (it == measured.end()) it = measured.emplace(named, TextStyles::fixedLineHeight(*named)).first;
  return it->second;
}

qreal Type::lineSpacing(const QString& style) const { return TextStyles::lineSpacing(styleNamed(style)); }

}  // namespace tarnwick
