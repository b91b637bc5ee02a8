/*
 * Checks how a long text is cut into pieces of limited size and how many of them cover its
 * beginning. The pieces are views into the original text, which must therefore stay alive while
 * they are used. A helper joins them again, so both tests can show that nothing but line breaks at
 * cuts was dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/screens/TextPieces.h"

namespace tarnwick {
namespace {

// Joins pieces back, restoring the line break dropped where a piece ended at one.
std::string rejoined(std::string_view text, const std::vector<std::string_view>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    out += pieces[i];
    const std::size_t end = static_cast<std::size_t>(pieces[i].data() - text.data()) + pieces[i].size();
    // The pieces point into the same text, so if the next one does not start where this one ends,
    // a line break was skipped there.
    if (i + 1 < pieces.size() && end < text.size() && pieces[i + 1].data() != text.data() + end) out += '\n';
  }
  return out;
}

TEST(TextPieces, CutsAtLineBreaksThenSpacesThenCharacterBoundaries) {
  struct Case {
    std::string text;
    std::size_t size;
    std::vector<std::string> pieces;
  };
  // In "abcd\nefgh\nij" the break at byte 4 is just far enough for a limit of 8, and it belongs to
  // neither piece. A space, in contrast, stays at the end of its piece. With two breaks in a row
  // only the one at the cut is dropped, so "a\n" keeps the other.
  for (const Case& c : std::vector<Case>{
           {"", 8, {}},
           {"short", 8, {"short"}},
           {"abcd\nefgh\nij", 8, {"abcd", "efgh\nij"}},
           // A break in the first half is not used: the piece would be tiny.
           {"a\nbcdefghijk", 8, {"a\nbcdefg", "hijk"}},
           {"one two three four", 8, {"one two ", "three ", "four"}},
           {"abcdefghijkl", 8, {"abcdefgh", "ijkl"}},
           // Never inside a UTF-8 sequence: "é" is two bytes at 7 and 8.
           {"abcdefg\xC3\xA9xyz", 8, {"abcdefg", "\xC3\xA9xyz"}},
           {"a\n\nb" + std::string(8, 'c'), 4, {"a\n", "b" + std::string(3, 'c'), "cccc", "c"}},
       }) {
    const std::vector<std::string_view> pieces = TextPieces::split(c.text, c.size);
    std::vector<std::string> got(pieces.begin(), pieces.end());
    EXPECT_EQ(got, c.pieces) << c.text;
    EXPECT_EQ(rejoined(c.text, pieces), c.text) << c.text;
  }
}

TEST(TextPieces, AMegabyteOnOneLineBecomesBoundedPiecesAndTheFirstShowingCoversItsStart) {
  std::string text;
  while (text.size() < 1024 * 1024) text += "*a \xE2\x9C\x93";
  const std::vector<std::string_view> pieces = TextPieces::split(text);
  ASSERT_GT(pieces.size(), 200u);
  for (std::string_view piece : pieces) EXPECT_LE(piece.size(), TextPieces::pieceBytes);
  EXPECT_EQ(rejoined(text, pieces), text);
  const std::size_t first = TextPieces::countCovering(pieces);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < first; ++i) bytes += pieces[i].size();
  EXPECT_GE(bytes, TextPieces::firstShownBytes - TextPieces::pieceBytes);
  // The count works in whole pieces, so the covered bytes may miss the target by up to one piece
  // either way.
  EXPECT_LE(bytes, TextPieces::firstShownBytes + TextPieces::pieceBytes);
  EXPECT_EQ(TextPieces::countCovering({}), 0u);
  // A text shorter than the target is covered by all its pieces.
  EXPECT_EQ(TextPieces::countCovering({"x"}), 1u);
}

}  // namespace
}  // namespace tarnwick
