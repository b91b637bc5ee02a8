#pragma once
// The named type styles of the interface. A style is a plain value; the QML
// side applies it as a font plus a fixed line height (see `fixedLineHeight`).
#include <optional>
#include <string_view>
#include <vector>

#include <QFont>

namespace tarnwick {

struct TextStyle {
  double size = 0;  // logical pixels
  QFont::Weight weight = QFont::Normal;
  double tracking = 0;  // extra letter spacing in logical pixels; negative tightens
  bool monospaced = false;
  std::optional<double> lineHeight;  // multiple of `size`; absent for one-line styles

  bool operator==(const TextStyle&) const = default;
};

namespace TextStyles {

inline constexpr const char* kTextFamily = "Inter";
inline constexpr const char* kMonoFamily = "JetBrains Mono";

inline const TextStyle detailTitle{24, QFont::DemiBold, -0.36, false, 1.25};
inline const TextStyle sheetTitle{19, QFont::DemiBold, -0.23, false, std::nullopt};
inline const TextStyle windowTitle{16, QFont::DemiBold, -0.16, false, std::nullopt};
inline const TextStyle cardTitle{13.5, QFont::Medium, -0.07, false, 1.38};
inline const TextStyle body{13.5, QFont::Normal, 0, false, 1.6};
inline const TextStyle section{13, QFont::DemiBold, 0, false, std::nullopt};
inline const TextStyle ui{12.5, QFont::Normal, 0, false, std::nullopt};
inline const TextStyle uiMedium{12.5, QFont::Medium, 0, false, std::nullopt};
inline const TextStyle columnHeader{12.5, QFont::DemiBold, 0, false, std::nullopt};
inline const TextStyle sidebarItem{13, QFont::Normal, 0, false, std::nullopt};
inline const TextStyle sidebarItemSelected{13, QFont::Medium, 0, false, std::nullopt};
inline const TextStyle meta{12, QFont::Normal, 0, false, std::nullopt};
inline const TextStyle stepBody{12, QFont::Normal, 0, false, 1.45};
inline const TextStyle lead{13, QFont::Normal, 0, false, std::nullopt};
inline const TextStyle small{11.5, QFont::Normal, 0, false, std::nullopt};
inline const TextStyle chip{11, QFont::DemiBold, 0, false, std::nullopt};
inline const TextStyle mono{11.5, QFont::Normal, 0, true, std::nullopt};
inline const TextStyle monoBlock{12, QFont::Normal, 0, true, 1.6};
inline const TextStyle initials{8.5, QFont::Bold, 0.17, false, std::nullopt};
inline const TextStyle initialsTile{11, QFont::Bold, 0.17, false, std::nullopt};
inline const TextStyle projectGlyph{10, QFont::Bold, 0, false, std::nullopt};

struct Named {
  const char* name;
  const TextStyle* style;
};
// Every style with its name, in table order.
const std::vector<Named>& all();
// The style called `name`, or absent.
const TextStyle* byName(std::string_view name);

// Extra space between wrapped lines: size × (lineHeight − 1), 0 without a
// line height.
double lineSpacing(const TextStyle& style);

// The font of a style: Inter, or JetBrains Mono for the monospaced styles, at
// the style's size, weight and tracking. Fractional pixel sizes are kept by
// setting the point size (a logical pixel is 0.75 pt).
QFont font(const TextStyle& style);

// The height of one line for Text.FixedHeight: the font's natural line
// spacing plus `lineSpacing(style)`. Needs a QGuiApplication (font metrics).
double fixedLineHeight(const TextStyle& style);

// The application-wide default font (Inter in the `ui` style), so controls
// that set no style of their own do not fall back to another family.
QFont applicationFont();
// Lets the text and code fonts fall back to the colour emoji font for the
// glyphs they lack (agents write emoji; Inter and JetBrains Mono have none).
// Call once, before any text is laid out.
void installEmojiFallback();
// The family of that font.
inline constexpr const char* kEmojiFamily = "Noto Color Emoji";

}  // namespace TextStyles
}  // namespace tarnwick
