#pragma once
// Reads and rules shared by the board, task and plan loaders: the agents that
// can be drawn, every session, who is active now, and recorded files per
// task. Each read runs on the connection of the caller's read transaction
// and throws the database's error.

#include <exception>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Agent.h"
#include "data/AgentSession.h"
#include "data/Task.h"
#include "data/Timestamp.h"

namespace tarnwick::BoardReads {

// A session seen less than this many seconds before now makes its agent active.
inline constexpr double activeWindowSeconds = 600;

// Every agent by creation time, hidden ones and git included, without the
// person's own row (the person is always drawn as the caller's `you`).
std::vector<Agent> agentsExceptPerson(SQLite::Database& db);

// The sessions the rules below and the agents' rows read, most recently seen
// first: each agent's latest session (one at its greatest last-seen text)
// and every session seen less than a quarter of an hour before `now`, or
// later. Over these, activeAgentIDs and an agent's latest session come out
// as over every session; an agent's long history is not read.
std::vector<AgentSession> sessionsThatCount(SQLite::Database& db, Timestamp::Date now);

// The ids of `agents` that have a session seen less than 600 s before `now`
// (a time after `now` counts; an unreadable one never does). Sessions of
// agents not in the list are ignored, so the person is never active.
std::unordered_set<std::string> activeAgentIDs(const std::vector<Agent>& agents,
                                               const std::vector<AgentSession>& sessions, Timestamp::Date now);

// Recorded files per task of `tasks` that belongs to the project; tasks
// without files, and tasks of other projects, are absent.
std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::string& projectId,
                                                const std::vector<Task>& tasks);

// Runs a usage read and returns its result, or an empty result when it
// throws. Usage is decoration: a failed usage read must never cost the person
// the board or the detail, so it degrades to "no usage".
template <class F, class R = std::invoke_result_t<F&>>
R usageOrEmpty(F&& read) {
  try {
    return read();
  } catch (const std::exception&) {
    return R{};
  }
}

}  // namespace tarnwick::BoardReads
