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
#include "data/Timestamp.h"

namespace tarnwick::BoardReads {

// A session seen less than this many seconds before now makes its agent active.
inline constexpr double activeWindowSeconds = 600;

// Every agent by creation time, hidden ones and git included, without the
// person's own row (the person is always drawn as the caller's `you`).
std::vector<Agent> agentsExceptPerson(SQLite::Database& db);

// Every session of every agent and project, most recently seen first.
std::vector<AgentSession> sessions(SQLite::Database& db);

// The ids of `agents` that have a session seen less than 600 s before `now`
// (a time after `now` counts; an unreadable one never does). Sessions of
// agents not in the list are ignored, so the person is never active.
std::unordered_set<std::string> activeAgentIDs(const std::vector<Agent>& agents,
                                               const std::vector<AgentSession>& sessions, Timestamp::Date now);

// Recorded files per task of the project; tasks without files are absent.
std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::string& projectId);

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
