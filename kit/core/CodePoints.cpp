/*
 * Classifies code points for word matching and finds boundaries by comparing the word status on
 * either side of an offset.
 */
#include "core/CodePoints.h"

#include <unicode/uchar.h>

namespace tarnwick {

bool CodePoints::isWordChar(UChar32 c) {
  if (c < 0) return false;
  // Most scanned text is ASCII; spare it the property lookups.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  // The joiners are format characters, which the type test below would reject.
  if (c == 0x200C || c == 0x200D) return true;
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         type == U_DECIMAL_DIGIT_NUMBER || type == U_CONNECTOR_PUNCTUATION;
}

bool CodePoints::isExtender(UChar32 c) {
  return c >= 0 && (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) || u_charType(c) == U_FORMAT_CHAR);
}

bool CodePoints::isBoundary(int32_t at) const {
  bool currentIsWord = false;
  if (at < length_) {
    const UChar32 c = this->at(at);
    if (isExtender(c)) return false;
    currentIsWord = isWordChar(c);
  }
  bool previousIsWord = false;
  for (int32_t position = at; position > 0;) {
    const UChar32 c = previous(position, position);
    // With "e", a two-byte combining accent and a space, offset 3 looks back past the accent to
    // "e" and is a boundary; offset 1 is not.
    if (isExtender(c)) continue;
    previousIsWord = isWordChar(c);
    break;
  }
  return currentIsWord != previousIsWord;
}

}  // namespace tarnwick
