#pragma once
// A long stored text cut into pieces that are laid out one at a time, so no
// single text item ever holds more than a piece and the window can show the
// start of a megabyte before it has looked at the rest.
#include <string_view>
#include <vector>

namespace tarnwick::TextPieces {

// The bytes of UTF-8 a piece holds at most.
inline constexpr std::size_t pieceBytes = 4096;
// How much of a text is shown before the person asks for all of it.
inline constexpr std::size_t firstShownBytes = 64 * 1024;

// Cuts `text` into consecutive pieces of at most `size` bytes (size > 0).
// A piece ends at the last line break in its second half, which is dropped
// (pieces stack as blocks, so each starts on a line of its own); else after
// the last space there; else at the last character boundary, never inside a
// UTF-8 sequence. Every byte of `text` except those dropped line breaks is in
// exactly one piece, in order; an empty text has no piece. Linear in the
// text's length.
std::vector<std::string_view> split(std::string_view text, std::size_t size = pieceBytes);

// How many of `pieces`, taken from the front, make up the first `bytes`
// of the text (at least one when there is any).
std::size_t countCovering(const std::vector<std::string_view>& pieces, std::size_t bytes = firstShownBytes);

}  // namespace tarnwick::TextPieces
