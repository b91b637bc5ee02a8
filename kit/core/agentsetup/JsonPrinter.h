#pragma once
// Prints JSON the way agent configuration files are saved: two-space indent,
// one member or element per line, " : " between a key and its value, members
// sorted by key, "/" left unescaped and numbers printed so they read back to
// the same value.

#include <string>

#include <nlohmann/json.hpp>

namespace tarnwick::JsonPrinter {

// The pretty text of `value`, with no line feed after it. Empty objects and
// arrays print as "{}" and "[]". Text that is not valid UTF-8 is replaced by
// U+FFFD rather than failing (parsed input is always valid). A binary value is
// a number's text as it was written in the file it came from (JSON text holds
// no binary values), printed exactly as it is.
std::string pretty(const nlohmann::json& value);

}  // namespace tarnwick::JsonPrinter
