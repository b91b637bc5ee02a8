#include "core/agentsetup/Utf8.h"

#include <unicode/utf8.h>

namespace tarnwick::Utf8 {

bool isValid(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace tarnwick::Utf8
