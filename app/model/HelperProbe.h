#pragma once
// Checks that the MCP helper starts and answers as an agent would see it:
// starts it with a private scratch support folder (so the person's database
// is never touched), opens a session as the client "tarnwick-app-test" (for
// which the helper stores nothing), asks for the tool list and counts it.
#include <string>

#include <QFuture>
#include <QThreadPool>

namespace tarnwick::HelperProbe {

inline constexpr int expectedToolCount = 11;

struct Outcome {
  bool ok = false;  // exactly the expected number of tools came back
  int toolCount = 0;
  std::string message;  // one line for the person

  bool operator==(const Outcome&) const = default;
};

// The blocking exchange: at most `timeoutSeconds` of reading, then the child
// is terminated (killed after a short grace) and reaped, and the scratch
// folder removed. Never throws.
Outcome probe(const std::string& command, double timeoutSeconds);

// probe() on `pool`; the future always ends with an outcome.
QFuture<Outcome> run(QThreadPool& pool, const std::string& command, double timeoutSeconds);

}  // namespace tarnwick::HelperProbe
