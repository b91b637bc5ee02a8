// TranscriptParser::parseDate: a hand-written reader for the internet
// date-time shape, since transcript timestamps are outside input.
#include <chrono>

#include "core/usage/TranscriptParser.h"

namespace tarnwick {

namespace {

// Turns text such as 2024-05-01T10:00:00.25+02:00 into a UTC time point, or nothing when any part
// deviates. A cursor walks the text once from left to right, and parseDate takes the pieces in the
// order they are written. The shape is checked first, then the ranges and the calendar, and the
// offset is taken off last. The zone is required, and nothing may follow it.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Takes exactly this many digits; on failure the position stays put, but value may hold a
  // partial result.
  bool number(size_t digits, int& value) {
    if (pos_ + digits > text_.size()) return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
      char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += digits;
    return true;
  }
  bool literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool peekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  char next() { return pos_ < text_.size() ? text_[pos_++] : '\0'; }
  bool atEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<TranscriptParser::Time> TranscriptParser::parseDate(std::string_view text) {
  using namespace std::chrono;
  Cursor in(text);
  int year, month, day, hour, minute, second;
  if (!in.number(4, year) || !in.literal('-') || !in.number(2, month) || !in.literal('-') || !in.number(2, day) ||
      !in.literal('T') || !in.number(2, hour) || !in.literal(':') || !in.number(2, minute) || !in.literal(':') ||
      !in.number(2, second)) {
    return std::nullopt;
  }
  nanoseconds fraction{0};
  if (in.literal('.')) {
    if (!in.peekDigit()) return std::nullopt;
    // The first digit counts 100,000,000 ns and each later one a tenth of the one before, so .25
    // gives 200,000,000 + 50,000,000.
    int64_t scale = 100'000'000;
    while (in.peekDigit()) {
      int64_t digit = in.next() - '0';
      fraction += nanoseconds(digit * scale);  // digits past nanoseconds add 0
      scale /= 10;
    }
  }
  minutes offset{0};
  char zone = in.next();
  if (zone == '+' || zone == '-') {
    int offsetHours, offsetMinutes;
    if (!in.number(2, offsetHours) || !in.literal(':') || !in.number(2, offsetMinutes)) return std::nullopt;
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offset = hours(offsetHours) + minutes(offsetMinutes);
    if (zone == '-') offset = -offset;
  } else if (zone != 'Z') {
    return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // The date type keeps 30 February as given instead of rolling it over, so ok() has to refuse it
  // before sys_days.
  if (!date.ok()) return std::nullopt;
  auto local = sys_days(date) + hours(hour) + minutes(minute) + seconds(second) + fraction;
  // Local time is ahead of UTC by the offset: 10:00 at +02:00 becomes 08:00.
  return time_point_cast<system_clock::duration>(local - offset);
}

}  // namespace tarnwick
