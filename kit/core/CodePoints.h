#pragma once
// UTF-8 text walked code point by code point with byte offsets, and the word
// rules of ICU regular expressions (\w and \b) that the key scanners follow.
// Commit subjects and transcripts are outside text, so keys in them are found
// by small scanners built on this rather than by a regex engine.

#include <cstdint>
#include <string_view>

#include <unicode/umachine.h>
#include <unicode/utf8.h>

namespace tarnwick {

class CodePoints {
 public:
  // Views `text`, which must outlive this object.
  explicit CodePoints(std::string_view text)
      : s_(reinterpret_cast<const uint8_t*>(text.data())), length_(static_cast<int32_t>(text.size())) {}

  int32_t length() const { return length_; }

  // The code point at byte offset `at` (negative for invalid bytes); `next`
  // receives the offset after it.
  UChar32 at(int32_t at, int32_t& next) const {
    UChar32 c;
    next = at;
    U8_NEXT(s_, next, length_, c);
    return c;
  }
  UChar32 at(int32_t at) const {
    int32_t next;
    return this->at(at, next);
  }

  // The code point ending just before `at` (negative for invalid bytes);
  // `start` receives its offset.
  UChar32 previous(int32_t at, int32_t& start) const {
    UChar32 c;
    start = at;
    U8_PREV(s_, 0, start, c);
    return c;
  }

  // Whether there is a word boundary just before offset `at`, with the rules
  // of ICU's regular expressions: extenders never start a boundary and are
  // skipped when looking back.
  bool isBoundary(int32_t at) const;

  // \w: letters, marks, decimal digits, connector punctuation (the
  // underscore) and the two joiners. False for invalid bytes.
  static bool isWordChar(UChar32 c);

  // Characters that belong to the one before them when judging a word
  // boundary: grapheme extenders (combining marks) and format characters.
  // False for invalid bytes.
  static bool isExtender(UChar32 c);

 private:
  const uint8_t* s_;
  int32_t length_;
};

}  // namespace tarnwick
