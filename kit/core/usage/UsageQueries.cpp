#include "core/usage/UsageQueries.h"

#include <initializer_list>
#include <vector>

namespace tarnwick::UsageQueries {

namespace {

std::vector<TokenUsage> rows(SQLite::Database& db, const char* sql, std::initializer_list<std::string> arguments) {
  SQLite::Statement statement(db, sql);
  int index = 1;
  for (const auto& argument : arguments) statement.bind(index++, argument);
  std::vector<TokenUsage> result;
  while (statement.executeStep()) result.push_back(TokenUsage::fromRow(statement));
  return result;
}

}  // namespace

UsageTotals taskTotals(SQLite::Database& db, const std::string& taskId, const PricingTable& table) {
  return UsageTotals::from(rows(db, "SELECT * FROM token_usage WHERE task_id = ?", {taskId}), table);
}

std::map<std::string, UsageTotals> totalsByTask(SQLite::Database& db, const std::string& projectId,
                                                const PricingTable& table) {
  std::map<std::string, std::vector<TokenUsage>> groups;
  for (auto& row : rows(db, "SELECT * FROM token_usage WHERE project_id = ?", {projectId})) {
    if (!row.taskId) continue;
    auto key = *row.taskId;
    groups[key].push_back(std::move(row));
  }
  std::map<std::string, UsageTotals> result;
  for (const auto& [taskId, group] : groups) result.emplace(taskId, UsageTotals::from(group, table));
  return result;
}

UsageTotals projectSince(SQLite::Database& db, const std::string& projectId, const std::string& sinceISO,
                         const PricingTable& table) {
  return UsageTotals::from(
      rows(db, "SELECT * FROM token_usage WHERE project_id = ? AND at >= ?", {projectId, sinceISO}), table);
}

UsageTotals planTotals(SQLite::Database& db, const std::string& planId, const PricingTable& table) {
  return UsageTotals::from(
      rows(db, "SELECT tu.* FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.plan_id = ?", {planId}),
      table);
}

UsageTotals milestoneTotals(SQLite::Database& db, const std::string& milestoneId, const PricingTable& table) {
  return UsageTotals::from(
      rows(db, "SELECT tu.* FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.milestone_id = ?",
           {milestoneId}),
      table);
}

}  // namespace tarnwick::UsageQueries
