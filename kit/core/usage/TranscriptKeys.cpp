/*
 * Finds task keys such as TW-45 in free text and picks the one a board answer is about. Everything
 * rests on one scanner: normalizeKey upper-cases a text and accepts it if the scanner's match
 * fills it. claimedKey applies that to JSON fields first, then to summary lines, and last runs the
 * scanner over the whole upper-cased text.
 */
#include "core/usage/TranscriptKeys.h"

#include <memory>

#include <nlohmann/json.hpp>

#include <unicode/ucasemap.h>

#include "core/CodePoints.h"
#include "core/Text.h"

namespace tarnwick::TranscriptKeys {

namespace {

// Whether the code point just before (or at) `index` is a word character.
// Only that neighbour decides: a combining mark counts as a word character of
// its own here, where CodePoints::isBoundary would look past it.
bool wordBefore(std::string_view text, size_t index) {
  if (index == 0) return false;
  int32_t start;
  return CodePoints::isWordChar(CodePoints(text).previous(static_cast<int32_t>(index), start));
}

bool wordAt(std::string_view text, size_t index) {
  if (index >= text.size()) return false;
  return CodePoints::isWordChar(CodePoints(text).at(static_cast<int32_t>(index)));
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string_view> firstMatch(std::string_view text) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    // The ASCII test comes first, so wordBefore runs only at a capital letter, which in UTF-8 is
    // also the start of a code point.
    if (!isCapital(text[i]) || wordBefore(text, i)) continue;
    size_t j = i + 1;
    size_t run = 0;
    while (j < n && run < 4 && (isCapital(text[j]) || isDigit(text[j]))) {
      ++j;
      ++run;
    }
    // The loop above takes one character more than allowed, so that too long a prefix shows:
    // "ABCDE-1" gives run 4 and is refused here, and a start at its B fails on the A before it.
    // "TW-45" gives run 1.
    if (run > 3 || j >= n || text[j] != '-') continue;
    size_t digitsStart = ++j;
    while (j < n && isDigit(text[j])) ++j;
    // No shorter digit run needs trying when a word character follows: it would end right before
    // another digit, which is no boundary either.
    if (j == digitsStart || wordAt(text, j)) continue;
    return text.substr(i, j - i);
  }
  return std::nullopt;
}

std::string upper(std::string_view text) {
  if (Text::isAscii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  // Upper-casing can lengthen UTF-8 text (U+0149 grows from two bytes to three), so the buffer
  // starts with some room to spare.
  std::string out(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    int32_t length = ucasemap_utf8ToUpper(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          static_cast<int32_t>(text.size()), &status);
    // On overflow ICU reports the full length needed, so the second attempt has a buffer that
    // fits.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<size_t>(length));
    return out;
  }
  return std::string(text);
}

std::optional<std::string> normalizeKey(std::string_view text) {
  std::string candidate = upper(Text::trimmed(text));
  auto match = firstMatch(candidate);
  // The match is a view into candidate, so equal sizes mean it covers everything. "TW-45, TW-46"
  // matches 5 of 12 characters and is refused.
  if (!match || match->size() != candidate.size()) return std::nullopt;
  return candidate;
}

std::optional<std::string> claimedKey(const std::vector<std::string_view>& texts) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) joined += '\n';
    joined += texts[i];
  }
  if (joined.empty()) return std::nullopt;

  std::vector<std::string_view> candidates(texts.begin(), texts.end());
  // The joined text is tried last, for JSON that was split over several blocks; with a single
  // block it would only repeat that block.
  if (texts.size() > 1) candidates.push_back(joined);
  bool sawObject = false;
  for (std::string_view text : candidates) {
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) continue;
    sawObject = true;
    if (auto task = json.find("task"); task != json.end() && task->is_object()) {
      if (auto key = task->find("key"); key != task->end() && key->is_string()) {
        if (auto normal = normalizeKey(key->get_ref<const std::string&>())) return normal;
      }
    }
    if (auto key = json.find("key"); key != json.end() && key->is_string()) {
      if (auto normal = normalizeKey(key->get_ref<const std::string&>())) return normal;
    }
  }
  // A JSON answer without a task (an empty board) names nothing to work on.
  if (sawObject) return std::nullopt;

  static constexpr std::string_view openings[] = {"Claimed ", "Next up is "};
  size_t lineStart = 0;
  while (lineStart <= joined.size()) {
    size_t lineEnd = joined.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = joined.size();
    std::string_view line(joined.data() + lineStart, lineEnd - lineStart);
    for (std::string_view opening : openings) {
      if (line.substr(0, opening.size()) != opening) continue;
      std::string_view rest = line.substr(opening.size());
      // The first colon ends the key, so "Claimed TW-45: Fix: login" tests just "TW-45". A line
      // that fails here leaves the later lines their turn.
      size_t colon = rest.find(':');
      if (colon == std::string_view::npos) continue;
      if (auto key = normalizeKey(rest.substr(0, colon))) return key;
    }
    lineStart = lineEnd + 1;
  }

  std::string capitals = upper(joined);
  if (auto match = firstMatch(capitals)) return std::string(*match);
  return std::nullopt;
}

}  // namespace tarnwick::TranscriptKeys
