/*
 * Extracts folder paths from a roots/list result. Each file URL loses its scheme and authority,
 * then its query or fragment, and is percent-decoded last. Entries of the wrong shape are passed
 * over one at a time, so the good ones beside them survive.
 */
#include "mcp/ClientRoots.h"

namespace tarnwick::ClientRoots {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two characters must follow the percent sign: "%4" fails here, while "%41" passes and gives 4
    // * 16 + 1 = 65, "A".
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]);
    int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> pathFromFileURL(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view rest = uri.substr(scheme.size());
  // The authority (normally empty, or "localhost") runs up to the first "/".
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::string();
  std::string_view path = rest.substr(slash);
  // Cutting before decoding keeps an escaped "%3F" or "%23" as part of the folder name.
  path = path.substr(0, path.find_first_of("?#"));
  auto decoded = percentDecoded(path);
  if (!decoded) return std::nullopt;
  // The size check keeps the root folder "/" from becoming empty.
  if (decoded->size() > 1 && decoded->back() == '/') decoded->pop_back();
  return decoded;
}

std::vector<std::string> paths(const nlohmann::json& result) {
  std::vector<std::string> out;
  if (!result.is_object()) return out;
  auto roots = result.find("roots");
  if (roots == result.end() || !roots->is_array()) return out;
  for (const auto& root : *roots) {
    if (!root.is_object()) continue;
    auto uri = root.find("uri");
    if (uri == root.end() || !uri->is_string()) continue;
    const auto& text = uri->get_ref<const std::string&>();
    if (text.rfind("file://", 0) == 0) {
      auto path = pathFromFileURL(text);
      if (path && !path->empty()) out.push_back(*path);
    } else if (!text.empty()) {
      out.push_back(text);
    }
  }
  return out;
}

}  // namespace tarnwick::ClientRoots
