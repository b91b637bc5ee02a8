#pragma once
// The two sample projects a person can load to try the board, and that
// capture mode renders: "Norvel" (NRV), a notes app in mid-flight with six
// weeks of history and a month of token usage, and "Clipmere" (CM), a small
// screenshot tool. Their ids are kept in the settings "demo.project_id" and
// "demo.clipmere_id".
//
// Everything is blocking and may run on any thread (the app runs it off the
// GUI thread). The seed goes through the Writer, so activity, search rows and
// change signals come out as if agents had done the work; only the forced
// task numbers and the back-dated history are written directly, and those
// post no change signal.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "data/Timestamp.h"

namespace tarnwick {

class TarnwickDatabase;

namespace DemoProject {

// The id of the Norvel project when the demo is present ("demo.project_id"
// names a project, trashed or not), else none. Read errors count as absent;
// never throws.
std::optional<std::string> existingId(TarnwickDatabase& database);

// Seeds both projects unless the demo is present, then back-dates the history
// relative to `now` (the Writer's rows still carry the clock's time). Throws
// the first error met; what was written before it stays, and the demo then
// counts as present.
void load(const std::shared_ptr<TarnwickDatabase>& database, Timestamp::Date now);

// Deletes both demo projects (their tasks, plans, milestones, notes and usage
// go with them), their activity and full-text rows and both settings, in one
// transaction. Nothing happens when neither setting is stored; a failure
// rolls everything back and is thrown.
void remove(TarnwickDatabase& database);

// What the seeding hands to the back-dating step.
struct History {
  Timestamp::Date now;
  std::string norvelId;
  std::string nrv22;
  std::string nrv19;
  std::string nrv31;
  std::array<std::string, 3> sessions;  // of claude_code, cursor, codex
  std::string nrv26;
  std::string nrv44;
};

// The seeding's last step, one write transaction: creation dates spread over
// the task numbers, start and completion times of the finished work, the
// sessions' last-seen times and current task, and the token usage. Exposed
// for tests; load() calls it.
void backDate(TarnwickDatabase& database, const History& history);

// A fresh random UUID in upper case, as session ids and message keys take.
std::string upperCaseUUID();

}  // namespace DemoProject
}  // namespace tarnwick
