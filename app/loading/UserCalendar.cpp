/*
 * Answers day and week questions by letting ICU do the field arithmetic in the calendar's own
 * zone. Each instant is converted to ICU's milliseconds, set on a private clone of the prototype,
 * and converted back if an instant is the result. ICU calls do nothing once the status holds an
 * error, so the query methods check it once at the end.
 */
#include "loading/UserCalendar.h"

#include <chrono>
#include <stdexcept>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace tarnwick {

// Keeps the ICU type out of the header; setting a time changes an ICU calendar, hence the clones.
struct UserCalendar::Impl {
  std::unique_ptr<icu::Calendar> prototype;
};

namespace {

UDate toUDate(Timestamp::Date date) {
  using namespace std::chrono;
  return static_cast<UDate>(duration_cast<microseconds>(date.time_since_epoch()).count()) / 1000.0;
}

// The inverse of toUDate: 1500.25 milliseconds become 1500250 microseconds, then the clock's own
// tick.
Timestamp::Date fromUDate(UDate millis) {
  using namespace std::chrono;
  auto micros = static_cast<int64_t>(millis * 1000.0);
  return Timestamp::Date(duration_cast<system_clock::duration>(microseconds(micros)));
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Takes ownership of the zone, which ICU adopts, so callers pass a fresh one and must not delete
// it. Throws when ICU reports an error.
std::unique_ptr<icu::Calendar> makeCalendar(icu::TimeZone* zone, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(zone, locale, status));
  if (U_FAILURE(status) || !cal) throw std::runtime_error("ICU could not create a calendar.");
  return cal;
}

}  // namespace

UserCalendar::UserCalendar(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

UserCalendar UserCalendar::current() {
  auto impl = std::make_shared<Impl>();
  impl->prototype = makeCalendar(icu::TimeZone::createDefault(), icu::Locale::getDefault());
  return UserCalendar(std::move(impl));
}

UserCalendar::UserCalendar(const std::string& timeZoneID, const std::string& localeID) {
  auto impl = std::make_shared<Impl>();
  impl->prototype = makeCalendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID)),
                                 icu::Locale::createCanonical(localeID.c_str()));
  impl_ = std::move(impl);
}

UserCalendar UserCalendar::withFirstWeekday(int weekday) const {
  if (weekday < UCAL_SUNDAY || weekday > UCAL_SATURDAY) return *this;
  auto impl = std::make_shared<Impl>();
  // The change goes to a clone because copies of this calendar may share the current prototype.
  impl->prototype.reset(impl_->prototype->clone());
  impl->prototype->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
  return UserCalendar(std::move(impl));
}

std::string UserCalendar::timeZoneID() const {
  icu::UnicodeString id;
  impl_->prototype->getTimeZone().getID(id);
  return toUTF8(id);
}

std::string UserCalendar::localeID() const {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = impl_->prototype->getLocale(ULOC_REQUESTED_LOCALE, status);
  // An ICU error gives an empty id.
  return U_FAILURE(status) ? std::string() : std::string(locale.getName());
}

int UserCalendar::firstWeekday() const { return static_cast<int>(impl_->prototype->getFirstDayOfWeek()); }

bool UserCalendar::isSameDay(Timestamp::Date a, Timestamp::Date b) const {
  std::unique_ptr<icu::Calendar> cal(impl_->prototype->clone());
  UErrorCode status = U_ZERO_ERROR;
  // Both instants go through the same clone one after the other, so the fields are copied out
  // before the second call overwrites them. Era and year are needed because day 62 exists in every
  // year.
  auto dayOf = [&](Timestamp::Date date, int32_t fields[3]) {
    cal->setTime(toUDate(date), status);
    fields[0] = cal->get(UCAL_ERA, status);
    fields[1] = cal->get(UCAL_EXTENDED_YEAR, status);
    fields[2] = cal->get(UCAL_DAY_OF_YEAR, status);
  };
  int32_t first[3], second[3];
  dayOf(a, first);
  dayOf(b, second);
  // An ICU error counts as different days.
  if (U_FAILURE(status)) return false;
  return first[0] == second[0] && first[1] == second[1] && first[2] == second[2];
}

std::optional<Timestamp::Date> UserCalendar::addingDays(Timestamp::Date date, int days) const {
  std::unique_ptr<icu::Calendar> cal(impl_->prototype->clone());
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  // Adding to the date field keeps the wall-clock time, which a fixed 24 hours would shift across
  // a clock change.
  cal->add(UCAL_DATE, days, status);
  UDate result = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

std::optional<Timestamp::Date> UserCalendar::startOfWeek(Timestamp::Date date) const {
  std::unique_ptr<icu::Calendar> cal(impl_->prototype->clone());
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  int32_t weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  // Days since the week began, 0 to 6. With Monday (2) first, a Sunday (1) gives (1 - 2 + 7) % 7 =
  // 6 and a Monday gives 0. Without the 7, the Sunday would give -1 and move forward.
  int32_t back = (weekday - static_cast<int32_t>(cal->getFirstDayOfWeek()) + 7) % 7;
  cal->add(UCAL_DATE, -back, status);
  // Midnight of that day; where a zone skips midnight ICU moves forward to the
  // first wall time that exists, the day's first instant.
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  cal->set(UCAL_MILLISECOND, 0);
  // Setting fields only records them; this call works out the instant.
  UDate result = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(result);
}

}  // namespace tarnwick
