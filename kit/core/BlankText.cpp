/*
 * Decodes UTF-8 one code point at a time and stops at the first that shows, so long visible text
 * costs little.
 */
#include "core/BlankText.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tarnwick::Text {

bool isBlank(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves i past the code point, so every continue below still advances the loop.
    U8_NEXT(bytes, i, length, c);
    // Bad bytes draw as a replacement mark: something shows.
    if (c < 0) return false;
    if (u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    const auto type = static_cast<UCharCategory>(u_charType(c));
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_SPACE_SEPARATOR) continue;
    return false;
  }
  // Empty text skips the loop and counts as blank.
  return true;
}

}  // namespace tarnwick::Text
