/*
 * Counts the person's writes under way, so that quitting can wait for them, and words the notices
 * for failures. attempt() brackets each write with writeStarted() and writeEnded(), and one mutex
 * guards the count.
 */
#include "model/WriteFailure.h"

#include <condition_variable>
#include <mutex>

#include "data/TarnwickDatabase.h"

namespace tarnwick::WriteFailure {

namespace {

std::mutex writesMutex;
std::condition_variable writesDone;
int writesUnderWay = 0;

// SQLite's texts end bare ("attempt to write a readonly database"); the
// write layer's are whole sentences.
std::string sentence(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  // Reached for a text of only spaces and newlines too, as these were stripped above.
  if (text.empty()) return "an unknown error.";
  const char last = text.back();
  if (last != '.' && last != '!' && last != '?') text += '.';
  return text;
}

}  // namespace

void writeStarted() noexcept {
  std::lock_guard lock(writesMutex);
  ++writesUnderWay;
}

void writeEnded() noexcept {
  std::lock_guard lock(writesMutex);
  // With two writes under way, the first to end wakes no one.
  if (--writesUnderWay == 0) writesDone.notify_all();
}

bool waitForWrites(std::chrono::milliseconds limit) {
  std::unique_lock lock(writesMutex);
  // The condition is checked before sleeping, so this returns true at once when nothing is being
  // written.
  return writesDone.wait_for(lock, limit, [] { return writesUnderWay == 0; });
}

std::string text(const std::string& reason) { return "Couldn\u2019t save your change: " + sentence(reason); }

std::string openFailure(const std::exception& error) {
  // This type's text is shown as it is, without the prefix or an added full stop.
  if (dynamic_cast<const TarnwickDatabaseError*>(&error)) return error.what();
  return "Tarnwick couldn\u2019t open its database: " + sentence(error.what());
}

std::string noDatabase(const std::optional<std::string>& reason) {
  if (reason && !reason->empty()) return *reason;
  return "Tarnwick has no database open.";
}

}  // namespace tarnwick::WriteFailure
