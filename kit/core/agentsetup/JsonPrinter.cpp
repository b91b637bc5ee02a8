#include "core/agentsetup/JsonPrinter.h"

namespace tarnwick::JsonPrinter {

namespace {

void indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }

// nlohmann's own scalar printing already escapes what JSON requires and
// nothing more ("/" stays), and prints doubles in their shortest round-trip form.
std::string scalar(const nlohmann::json& value) {
  if (value.is_binary()) return std::string(value.get_binary().begin(), value.get_binary().end());
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void print(const nlohmann::json& value, std::string& out, int depth) {
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    // The object type is an ordered map, so iteration is in key order.
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      out += scalar(nlohmann::json(it.key()));
      out += " : ";
      print(it.value(), out, depth + 1);
    }
    out += "\n";
    indent(out, depth);
    out += "}";
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      print(element, out, depth + 1);
    }
    out += "\n";
    indent(out, depth);
    out += "]";
  } else {
    out += scalar(value);
  }
}

}  // namespace

std::string pretty(const nlohmann::json& value) {
  std::string out;
  print(value, out, 0);
  return out;
}

}  // namespace tarnwick::JsonPrinter
