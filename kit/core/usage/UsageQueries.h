#pragma once
// The reads of token_usage that the loaders use. Each runs one statement on the
// connection of the caller's read transaction, totals the rows priced with the
// given table and returns; the database's error (SQLite::Exception) reaches the
// caller unchanged. None of them leaves out rows of archived or trashed tasks.

#include <map>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/usage/PricingTable.h"
#include "core/usage/UsageTotals.h"

namespace tarnwick::UsageQueries {

// Every row of the task.
UsageTotals taskTotals(SQLite::Database& db, const std::string& taskId, const PricingTable& table);

// The project's rows that carry a task, grouped by task id; rows without a task
// are left out, and a task without rows has no entry.
std::map<std::string, UsageTotals> totalsByTask(SQLite::Database& db, const std::string& projectId,
                                                const PricingTable& table);

// The project's rows whose `at` text is >= sinceISO (a text comparison).
UsageTotals projectSince(SQLite::Database& db, const std::string& projectId, const std::string& sinceISO,
                         const PricingTable& table);

// Rows of every task linked to the plan, whatever the task's status.
UsageTotals planTotals(SQLite::Database& db, const std::string& planId, const PricingTable& table);

// Rows of every task linked to the milestone, whatever the task's status.
UsageTotals milestoneTotals(SQLite::Database& db, const std::string& milestoneId, const PricingTable& table);

}  // namespace tarnwick::UsageQueries
