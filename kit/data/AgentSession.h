#pragma once
// One row of `agent_sessions`: one connection of an agent through the helper.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct AgentSession {
  std::string id;
  std::string agentId;
  std::optional<std::string> clientName;
  std::optional<std::string> clientVersion;
  std::optional<std::int64_t> pid;
  std::optional<std::string> cwd;
  std::optional<std::string> projectId;
  std::string startedAt;
  std::string lastSeenAt;
  std::optional<std::string> currentTaskId;

  static constexpr std::string_view databaseTableName = "agent_sessions";

  static AgentSession fromRow(const SQLite::Statement& row);
  // Plain insert; an existing id or an agent/project/task that is not there
  // throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Whole-row update by id (absent optionals become NULL); throws
  // RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const AgentSession&) const = default;
};

}  // namespace tarnwick
