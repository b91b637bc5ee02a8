#include "core/usage/JsonLines.h"

#include <unicode/ustring.h>

namespace tarnwick::JsonLines {

std::string repairedUtf8(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8WithSub(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                       &status);
  std::u16string wide(static_cast<size_t>(units), u'\0');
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

simdjson::error_code Reader::iterate(const char* begin, size_t length, size_t capacity,
                                     simdjson::ondemand::document& document) {
  if (capacity < length + simdjson::SIMDJSON_PADDING) {
    scratch_.assign(begin, length);
    scratch_.append(simdjson::SIMDJSON_PADDING, ' ');
    begin = scratch_.data();
    capacity = scratch_.size();
  }
  auto error = parser_.iterate(begin, length, capacity).get(document);
  if (error != simdjson::UTF8_ERROR) return error;
  // Rare: decode the way a lenient text reader would and try once more.
  scratch_ = repairedUtf8(std::string_view(begin, length));
  size_t repairedLength = scratch_.size();
  scratch_.append(simdjson::SIMDJSON_PADDING, ' ');
  return parser_.iterate(scratch_.data(), repairedLength, scratch_.size()).get(document);
}

}  // namespace tarnwick::JsonLines
