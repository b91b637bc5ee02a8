#pragma once
// One row of `token_usage`: one model response of an agent's transcript with
// its token counts and the task and phase it is attributed to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct TokenUsage {
  std::string messageKey;
  std::string projectId;
  std::optional<std::string> taskId;
  std::string agentId;
  std::string sessionId;
  std::string model;
  std::int64_t input = 0;
  std::int64_t output = 0;
  std::int64_t cacheWrite = 0;
  std::int64_t cacheRead = 0;
  std::string at;
  std::string phase;  // "in_progress", "follow_up", "unattributed" or "untracked"

  static constexpr std::string_view databaseTableName = "token_usage";

  static TokenUsage fromRow(const SQLite::Statement& row);
  // INSERT OR IGNORE of every column: a message key that is already stored
  // leaves that row as it was. Returns whether a row was inserted.
  bool insert(SQLite::Database& db) const;

  bool operator==(const TokenUsage&) const = default;
};

}  // namespace tarnwick
