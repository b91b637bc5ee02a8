/*
 * Cuts a text into views in one forward pass and counts how many of them to show first. The views
 * point into the caller's text, which must outlive them.
 */
#include "model/screens/TextPieces.h"

namespace tarnwick::TextPieces {

std::vector<std::string_view> split(std::string_view text, std::size_t size) {
  std::vector<std::string_view> pieces;
  // A zero size would cut empty pieces and never advance.
  if (size == 0) size = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text.size() - start <= size) {
      pieces.push_back(text.substr(start));
      break;
    }
    const std::string_view window = text.substr(start, size);
    const std::size_t half = size / 2;
    const std::size_t lineBreak = window.rfind('\n');
    // Breaks in the first half are ignored so that pieces do not get needlessly short. With size
    // 10, "hello world foo" has a space at 5, giving "hello " and then "world foo".
    if (lineBreak != std::string_view::npos && lineBreak >= half) {
      pieces.push_back(window.substr(0, lineBreak));
      start += lineBreak + 1;
      continue;
    }
    const std::size_t space = window.rfind(' ');
    if (space != std::string_view::npos && space >= half) {
      pieces.push_back(window.substr(0, space + 1));
      start += space + 1;
      continue;
    }
    // No break to use: cut before the last character that starts in the
    // window (continuation bytes are 10xxxxxx).
    std::size_t cut = size;
    while (cut > 1 && (static_cast<unsigned char>(text[start + cut]) & 0xC0) == 0x80) --cut;
    pieces.push_back(text.substr(start, cut));
    start += cut;
  }
  return pieces;
}

std::size_t countCovering(const std::vector<std::string_view>& pieces, std::size_t bytes) {
  std::size_t covered = 0;
  std::size_t count = 0;
  while (count < pieces.size() && (count == 0 || covered < bytes)) {
    // The extra 1 allows for a dropped line break. Full 4096-byte pieces count as 4097, so 16 of
    // them cover 65536.
    covered += pieces[count].size() + 1;
    ++count;
  }
  return count;
}

}  // namespace tarnwick::TextPieces
