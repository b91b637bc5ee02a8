#pragma once
// Whether a text shows anything at all: names written by agents are refused
// as empty when they draw as nothing. Uses ICU's character properties.

#include <string_view>

namespace tarnwick::Text {

// Whether the text shows nothing: it holds only white space, controls,
// format characters (zero-width spaces and joiners, direction marks and
// overrides, the byte-order mark) and other default-ignorable code points.
// Invalid UTF-8 shows (as replacement marks), so it is not blank.
bool isBlank(std::string_view text);

}  // namespace tarnwick::Text
