#pragma once
// How a person's write that did not happen is told: the reason, in the one
// notice banner. A write runs off the GUI thread through attempt(), which
// turns a thrown error into its text; the GUI thread then shows text() of it.
#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace tarnwick::WriteFailure {

// The person's writes under way in this process (thread-safe). Quitting
// waits for these alone: the rest of the background work (git scans, usage
// imports, reads) is dropped, and a transaction cut short is rolled back by
// SQLite on the next open, to be done again by the next scan.
void writeStarted() noexcept;
void writeEnded() noexcept;
// Waits until no person's write is under way, at most `limit`; false when
// the limit passed first.
bool waitForWrites(std::chrono::milliseconds limit);

// Runs `write`; nothing when it returned, else the text of what it threw.
template <class Write>
std::optional<std::string> attempt(Write&& write) noexcept {
  struct UnderWay {
    UnderWay() { writeStarted(); }
    ~UnderWay() { writeEnded(); }
  } underWay;
  try {
    write();
    return std::nullopt;
  } catch (const std::exception& error) {
    return std::string(error.what());
  } catch (...) {
    return std::string("an unknown error");
  }
}

// The notice for a write that failed with `reason`: "Couldn’t save your
// change: " then the reason, ending with a full stop.
std::string text(const std::string& reason);

// Why nothing can be written when start-up found no database, from the
// error its open threw: a newer schema's own sentence, else "Tarnwick
// couldn’t open its database: " and the error.
std::string openFailure(const std::exception& error);

// The notice for a write asked for while no database is open: the reason
// kept from start-up, else "Tarnwick has no database open."
std::string noDatabase(const std::optional<std::string>& reason);

}  // namespace tarnwick::WriteFailure
