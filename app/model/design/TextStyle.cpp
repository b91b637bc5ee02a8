#include "model/design/TextStyle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

namespace tarnwick::TextStyles {

const std::vector<Named>& all() {
  static const std::vector<Named> table{
      {"detailTitle", &detailTitle}, {"sheetTitle", &sheetTitle},
      {"windowTitle", &windowTitle}, {"cardTitle", &cardTitle},
      {"body", &body},               {"section", &section},
      {"ui", &ui},                   {"uiMedium", &uiMedium},
      {"columnHeader", &columnHeader}, {"sidebarItem", &sidebarItem},
      {"sidebarItemSelected", &sidebarItemSelected}, {"meta", &meta},
      {"stepBody", &stepBody},       {"lead", &lead},
      {"small", &small},             {"chip", &chip},
      {"mono", &mono},               {"monoBlock", &monoBlock},
      {"initials", &initials},       {"initialsTile", &initialsTile},
      {"projectGlyph", &projectGlyph},
  };
  return table;
}

const TextStyle* byName(std::string_view name) {
  for (const Named& n : all()) {
    if (name == n.name) return n.style;
  }
  return nullptr;
}

double lineSpacing(const TextStyle& style) {
  return style.lineHeight ? style.size * (*style.lineHeight - 1.0) : 0.0;
}

QFont font(const TextStyle& style) {
  QFont f(QString::fromLatin1(style.monospaced ? kMonoFamily : kTextFamily));
  if (style.monospaced) f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(style.size * 0.75);
  f.setWeight(style.weight);
  if (style.tracking != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.tracking);
  // Both families draw "->", "=>", "!=" and the like as arrows and symbols
  // (ligatures and contextual alternates): what an agent wrote must show as
  // written. Qt 6.4 cannot switch single font features off; without
  // shaping, Latin text is drawn glyph by glyph, while scripts that need
  // shaping (Arabic, Indic) are still shaped.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

double fixedLineHeight(const TextStyle& style) {
  return QFontMetricsF(font(style)).lineSpacing() + lineSpacing(style);
}

QFont applicationFont() { return font(ui); }

void installEmojiFallback() {
  const QString emoji = QString::fromLatin1(kEmojiFamily);
  for (const char* family : {kTextFamily, kMonoFamily}) {
    const QString name = QString::fromLatin1(family);
    if (!QFont::substitutes(name).contains(emoji)) QFont::insertSubstitution(name, emoji);
  }
}

}  // namespace tarnwick::TextStyles
