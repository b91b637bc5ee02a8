/*
 * Checks and repairs UTF-8 with ICU. isValid stops at the first ill-formed sequence, while
 * repaired converts to UTF-16 and back, the substitute character being put in on the way there.
 */
#include "core/agentsetup/Utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace tarnwick::Utf8 {

bool isValid(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves i past the sequence it read and sets c negative when that sequence is
    // ill-formed.
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string repaired(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8WithSub(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                       &status);
  std::u16string wide(static_cast<size_t>(units), u'\0');
  // The measuring call reports a buffer overflow for non-empty text, and ICU functions do nothing
  // when handed a failed status, so it is reset.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), units, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD,
                       nullptr, &status);
  if (U_FAILURE(status)) return {};
  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, wide.data(), units, &status);
  std::string out(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, nullptr, wide.data(), units, &status);
  if (U_FAILURE(status)) return {};
  return out;
}

}  // namespace tarnwick::Utf8
