/*
 * Converts between points in time and fixed-width UTC text. Formatting splits a time into calendar
 * and clock parts and pads each one with zeros, which is what lets stored values be compared as
 * text. Parsing checks every character position and range before it builds a time.
 */
#include "data/Timestamp.h"

#include <cstdint>

namespace tarnwick::Timestamp {

namespace {

using namespace std::chrono;

// Writes exactly width digits, filled from the right: 7 at width 3 gives "007". The value must not
// be negative and width must not exceed the 8-byte buffer; digits beyond width are dropped.
void put(std::string& out, int64_t value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(width));
}

std::string format(Date date, bool withFraction) {
  auto ms = floor<milliseconds>(date);
  // floor rounds towards the past, so times before 1970 work too: one millisecond before the epoch
  // falls on 1969-12-31 with a time of day of 23:59:59.999. Truncating towards zero would give a
  // negative time of day.
  auto days = floor<std::chrono::days>(ms);
  year_month_day ymd{days};
  auto timeOfDay = ms - days;
  auto h = duration_cast<hours>(timeOfDay);
  auto m = duration_cast<minutes>(timeOfDay - h);
  auto s = duration_cast<seconds>(timeOfDay - h - m);
  auto frac = (timeOfDay - h - m - s).count();
  std::string out;
  out.reserve(24);
  put(out, static_cast<int>(ymd.year()), 4);
  out.push_back('-');
  put(out, static_cast<unsigned>(ymd.month()), 2);
  out.push_back('-');
  put(out, static_cast<unsigned>(ymd.day()), 2);
  out.push_back('T');
  put(out, h.count(), 2);
  out.push_back(':');
  put(out, m.count(), 2);
  out.push_back(':');
  put(out, s.count(), 2);
  if (withFraction) {
    out.push_back('.');
    put(out, frac, 3);
  }
  out.push_back('Z');
  return out;
}

// Accepts plain digits only, with no sign or space. On failure value may be left unset or half
// built, so callers must not use it.
bool digits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string now() { return string(system_clock::now()); }

std::string string(Date date) { return format(date, true); }

std::string stringNoFraction(Date date) { return format(date, false); }

std::optional<Date> date(std::string_view text) {
  int year, month, day, hour, minute, second;
  // The shortest accepted shape has 20 characters, which also guarantees that text[19] exists
  // below.
  if (text.size() < 20) return std::nullopt;
  if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
      !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) || text[13] != ':' ||
      !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
    return std::nullopt;
  }
  int millis = 0;
  size_t pos = 19;
  if (text[pos] == '.') {
    // One to nine fraction digits; milliseconds come from the first three.
    size_t start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    size_t count = pos - start;
    if (count == 0 || count > 9) return std::nullopt;
    // Missing digits count as zeros and those after the third are dropped: ".5" gives 500 and
    // ".123456" gives 123.
    for (size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < count ? text[start + i] - '0' : 0);
  }
  // The length is tested first, so text[pos] is not read when the digits run to the end of the
  // text.
  if (pos + 1 != text.size() || text[pos] != 'Z') return std::nullopt;
  // Second 60 is let through for leap seconds; the sum below carries it over, so 23:59:60 becomes
  // 00:00:00 of the next day.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // Without this check an impossible day would roll over, turning 2023-02-30 into 2 March.
  if (!ymd.ok()) return std::nullopt;
  auto tp = sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millis};
  return time_point_cast<system_clock::duration>(tp);
}

}  // namespace tarnwick::Timestamp
