#pragma once
// How a person's write that did not happen is told: the reason, in the one
// notice banner. A write runs off the GUI thread through attempt(), which
// turns a thrown error into its text; the GUI thread then shows text() of it.
#include <exception>
#include <optional>
#include <string>

namespace tarnwick::WriteFailure {

// Runs `write`; nothing when it returned, else the text of what it threw.
template <class Write>
std::optional<std::string> attempt(Write&& write) noexcept {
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
