/*
 * Turns a stored timestamp into short text by trying ever coarser steps: under a minute, under an
 * hour, same calendar day, the day before, and finally a day and month. The first two steps use
 * elapsed seconds, the next two ask the calendar, so their order decides the result around
 * midnight. The three public texts differ only in the style they pass on.
 */
#include "loading/RelativeTime.h"

#include <chrono>
#include <memory>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tarnwick {

namespace {

// ICU's date formats keep a calendar they set on each call, so one shared
// formatter is guarded; it is built once with the settings current at first
// use and never changed afterwards.
struct MonthDayFormatter {
  std::mutex lock;
  std::unique_ptr<icu::SimpleDateFormat> format;

  MonthDayFormatter() {
    UErrorCode status = U_ZERO_ERROR;
    format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"d MMM"), icu::Locale::getDefault(), status);
    // A failed setup leaves the pointer null, and monthDay then returns empty text.
    if (U_FAILURE(status)) format.reset();
  }
};

MonthDayFormatter& monthDayFormatter() {
  static MonthDayFormatter shared;
  return shared;
}

}  // namespace

std::string RelativeTime::monthDay(Timestamp::Date date) {
  using namespace std::chrono;
  auto& shared = monthDayFormatter();
  // ICU counts milliseconds as a double, so dividing by 1000.0 keeps the part below a millisecond.
  UDate millis = static_cast<UDate>(duration_cast<microseconds>(date.time_since_epoch()).count()) / 1000.0;
  icu::UnicodeString text;
  {
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.format) return {};
    shared.format->format(millis, text);
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string RelativeTime::plural(long count, std::string_view unit) {
  std::string out = std::to_string(count);
  out += ' ';
  out += unit;
  if (count != 1) out += 's';
  out += " ago";
  return out;
}

std::string RelativeTime::wording(std::string_view timestamp, Style style) const {
  auto instant = Timestamp::date(timestamp);
  if (!instant) return {};
  double elapsed = std::chrono::duration<double>(now - *instant).count();
  // A timestamp later than now gives a negative value and lands here too.
  if (elapsed < 60) return style == Style::shortStyle ? "now" : "just now";
  if (elapsed < 3600) {
    // The cast drops the remainder: 3599 seconds give 59 minutes.
    long n = static_cast<long>(elapsed / 60);
    switch (style) {
      case Style::shortStyle: return std::to_string(n) + "m";
      case Style::mediumStyle: return std::to_string(n) + " min ago";
      case Style::longStyle: return plural(n, "minute");
    }
  }
  // At 00:30, a timestamp from 23:50 has already returned as 40 minutes, while one from 22:30
  // fails this test and becomes "Yesterday".
  if (calendar.isSameDay(*instant, now)) {
    long n = static_cast<long>(elapsed / 3600);
    switch (style) {
      case Style::shortStyle: return std::to_string(n) + "h";
      case Style::mediumStyle: return std::to_string(n) + " hr ago";
      case Style::longStyle: return plural(n, "hour");
    }
  }
  if (auto dayBefore = calendar.addingDays(now, -1); dayBefore && calendar.isSameDay(*instant, *dayBefore)) {
    return "Yesterday";
  }
  return monthDay(*instant);
}

std::string RelativeTime::shortText(std::string_view timestamp) const { return wording(timestamp, Style::shortStyle); }
std::string RelativeTime::mediumText(std::string_view timestamp) const {
  return wording(timestamp, Style::mediumStyle);
}
std::string RelativeTime::longText(std::string_view timestamp) const { return wording(timestamp, Style::longStyle); }

}  // namespace tarnwick
