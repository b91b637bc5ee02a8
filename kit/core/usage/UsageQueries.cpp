#include "core/usage/UsageQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "core/usage/Pricer.h"
#include "core/usage/Saturating.h"
#include "data/RecordFetch.h"

// A project can hold hundreds of thousands of usage rows and the board reads
// them on every change signal, so these reads never build a TokenUsage per
// row. They select only the nine columns the totals use, read them by index
// as views into the statement's current row, and fold each row into running
// totals at once. The fold must give exactly what UsageTotals::from gives for
// the same rows in the same order (costs are floating-point sums, so the order
// within a group is kept): the tests compare the two.

namespace tarnwick::UsageQueries {

namespace {

// Column order of every statement below.
enum ColumnIndex : int { taskIdColumn, sessionIdColumn, modelColumn, inputColumn, outputColumn, cacheWriteColumn,
                    cacheReadColumn, atColumn, phaseColumn };

// One row as views into the statement; valid until the next step.
struct Row {
  bool hasTask = false;
  std::string_view taskId;
  std::string_view sessionId;
  std::string_view model;
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  std::string_view at;
  std::string_view phase;
};

// The same strictness as the record mapping: a NULL in a required column or a
// value of the wrong type fails the read rather than counting as 0 or "".
[[noreturn]] void throwNull(const char* name) {
  throw RecordDecodingError(std::string("NULL in required column ") + name);
}

[[noreturn]] void throwType(const char* name, const char* wanted) {
  throw RecordDecodingError(std::string("column ") + name + " does not hold " + wanted);
}

// A prepared statement on the connection's raw handle. The hot loop reads nine
// columns of every row; going through sqlite3_column_* directly avoids a
// reference-counted column object per value.
class Rows {
 public:
  Rows(SQLite::Database& db, const char* sql, std::initializer_list<std::string> arguments) : db_(db.getHandle()) {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr);
    owned_.reset(prepared);
    check(result);
    statement_ = prepared;
    int index = 1;
    for (const auto& argument : arguments) {
      check(sqlite3_bind_text(statement_, index++, argument.data(), static_cast<int>(argument.size()),
                              SQLITE_TRANSIENT));
    }
  }

  // Moves to the next row; false after the last. Throws the database's error.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw SQLite::Exception(db_, result);
  }

  Row row() const {
    Row row;
    if (sqlite3_column_type(statement_, taskIdColumn) != SQLITE_NULL) {
      row.hasTask = true;
      row.taskId = text(taskIdColumn, "task_id");
    }
    row.sessionId = text(sessionIdColumn, "session_id");
    row.model = text(modelColumn, "model");
    row.input = integer(inputColumn, "input");
    row.output = integer(outputColumn, "output");
    row.cacheWrite = integer(cacheWriteColumn, "cache_write");
    row.cacheRead = integer(cacheReadColumn, "cache_read");
    row.at = text(atColumn, "at");
    row.phase = text(phaseColumn, "phase");
    return row;
  }

 private:
  void check(int result) const {
    if (result != SQLITE_OK) throw SQLite::Exception(db_, result);
  }

  std::string_view text(int index, const char* name) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_NULL) throwNull(name);
    if (type != SQLITE_TEXT) throwType(name, "text");
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, index))};
  }

  int64_t integer(int index, const char* name) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(statement_, index);
    if (type == SQLITE_NULL) throwNull(name);
    if (type == SQLITE_FLOAT) {
      // Only whole numbers that survive the round trip count as integers.
      const double number = sqlite3_column_double(statement_, index);
      if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0 &&
          number < 9223372036854775808.0) {
        return static_cast<int64_t>(number);
      }
    }
    throwType(name, "an integer");
  }

  struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> owned_;
  sqlite3_stmt* statement_ = nullptr;
};

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// Model and session ids seen by one read, each copied and looked up in the
// price table once; groups refer to them by number.
class Names {
 public:
  explicit Names(const PricingTable& table) : table_(table) {}

  // Consecutive rows mostly come from one transcript, so the previous answer
  // is tried before the hash.
  uint32_t model(std::string_view id) {
    if (lastModel_ && lastModel_->first == id) return lastModel_->second;
    auto found = modelNumbers_.find(id);
    if (found == modelNumbers_.end()) {
      const auto number = static_cast<uint32_t>(models_.size());
      models_.emplace_back(id);
      auto price = table_.models.find(id);
      prices_.push_back(price == table_.models.end() ? nullptr : &price->second);
      found = modelNumbers_.emplace(models_.back(), number).first;
    }
    lastModel_ = &*found;
    return found->second;
  }

  uint32_t session(std::string_view id) {
    if (lastSession_ && lastSession_->first == id) return lastSession_->second;
    auto found = sessionNumbers_.find(id);
    if (found == sessionNumbers_.end()) {
      const auto number = static_cast<uint32_t>(sessionNumbers_.size());
      found = sessionNumbers_.emplace(std::string(id), number).first;
    }
    lastSession_ = &*found;
    return found->second;
  }

  const std::string& modelId(uint32_t number) const { return models_[number]; }
  // Absent (null) when the table has no price for exactly that model id.
  const ModelPrice* price(uint32_t number) const { return prices_[number]; }

 private:
  const PricingTable& table_;
  TextMap<uint32_t> modelNumbers_;
  std::vector<std::string> models_;
  std::vector<const ModelPrice*> prices_;
  TextMap<uint32_t> sessionNumbers_;
  // Elements of the maps above; a node-based map never moves them.
  const std::pair<const std::string, uint32_t>* lastModel_ = nullptr;
  const std::pair<const std::string, uint32_t>* lastSession_ = nullptr;
};

// Running totals of one group of rows, added in the rows' order. The counts
// follow UsageTotals::from and the dollars Pricer::breakdown, term for term.
class Group {
 public:
  void add(const Row& row, Names& names) {
    totals_.input = Saturating::add(totals_.input, row.input);
    totals_.output = Saturating::add(totals_.output, row.output);
    totals_.cacheWrite = Saturating::add(totals_.cacheWrite, row.cacheWrite);
    totals_.cacheRead = Saturating::add(totals_.cacheRead, row.cacheRead);
    const int64_t tokens = Saturating::add(row.input, row.output, row.cacheWrite, row.cacheRead);
    if (row.phase == "follow_up") {
      totals_.followUpTokens = Saturating::add(totals_.followUpTokens, tokens);
    } else if (row.phase == "in_progress") {
      totals_.inProgressTokens = Saturating::add(totals_.inProgressTokens, tokens);
    }

    const uint32_t model = names.model(row.model);
    if (std::find(models_.begin(), models_.end(), model) == models_.end()) models_.push_back(model);
    const uint32_t session = names.session(row.sessionId);
    if (sessions_.empty() || sessions_.back() != session) sessions_.push_back(session);
    if (!totals_.firstAt || row.at < *totals_.firstAt) totals_.firstAt = row.at;
    if (!totals_.lastAt || *totals_.lastAt < row.at) totals_.lastAt = row.at;

    Pricer::add(cost_, names.price(model), row.input, row.output, row.cacheWrite, row.cacheRead);
  }

  UsageTotals finish(const Names& names) && {
    totals_.costInput = cost_.input;
    totals_.costOutput = cost_.output;
    totals_.costCacheWrite = cost_.cacheWrite;
    totals_.costCacheRead = cost_.cacheRead;
    totals_.unpricedTokens = cost_.unpricedTokens;
    totals_.usd = cost_.usd();
    for (uint32_t model : models_) totals_.models.push_back(names.modelId(model));
    std::sort(totals_.models.begin(), totals_.models.end());
    std::sort(sessions_.begin(), sessions_.end());
    totals_.sessions =
        static_cast<int64_t>(std::unique(sessions_.begin(), sessions_.end()) - sessions_.begin());
    return std::move(totals_);
  }

 private:
  UsageTotals totals_;
  Pricer::Breakdown cost_;
  std::vector<uint32_t> models_;    // distinct, in order of appearance
  std::vector<uint32_t> sessions_;  // per row but for repeats, made distinct at the end
};

// Every row of the statement totalled as one set.
UsageTotals total(SQLite::Database& db, const char* sql, std::initializer_list<std::string> arguments,
                  const PricingTable& table) {
  Rows rows(db, sql, arguments);
  Names names(table);
  Group group;
  while (rows.step()) group.add(rows.row(), names);
  return std::move(group).finish(names);
}

}  // namespace

UsageTotals taskTotals(SQLite::Database& db, const std::string& taskId, const PricingTable& table) {
  return total(db,
               "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
               "FROM token_usage WHERE task_id = ?",
               {taskId}, table);
}

std::map<std::string, UsageTotals> totalsByTask(SQLite::Database& db, const std::string& projectId,
                                                const PricingTable& table) {
  Rows rows(db,
            "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
            "FROM token_usage WHERE project_id = ?",
            {projectId});
  Names names(table);
  TextMap<Group> groups;
  std::pair<const std::string, Group>* last = nullptr;  // stays put: the map is node-based
  while (rows.step()) {
    const Row row = rows.row();
    if (!row.hasTask) continue;
    if (!last || last->first != row.taskId) {
      auto group = groups.find(row.taskId);
      if (group == groups.end()) group = groups.emplace(std::string(row.taskId), Group{}).first;
      last = &*group;
    }
    last->second.add(row, names);
  }
  std::map<std::string, UsageTotals> result;
  for (auto& [taskId, group] : groups) result.emplace(taskId, std::move(group).finish(names));
  return result;
}

UsageTotals projectSince(SQLite::Database& db, const std::string& projectId, const std::string& sinceISO,
                         const PricingTable& table) {
  return total(db,
               "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
               "FROM token_usage WHERE project_id = ? AND at >= ?",
               {projectId, sinceISO}, table);
}

// The join walks the plan's tasks and finds each one's rows through the
// token_usage_task index; no status filter, so trashed and archived tasks count.
UsageTotals planTotals(SQLite::Database& db, const std::string& planId, const PricingTable& table) {
  return total(db,
               "SELECT tu.task_id, tu.session_id, tu.model, tu.input, tu.output, tu.cache_write, tu.cache_read, "
               "tu.at, tu.phase FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.plan_id = ?",
               {planId}, table);
}

UsageTotals milestoneTotals(SQLite::Database& db, const std::string& milestoneId, const PricingTable& table) {
  return total(db,
               "SELECT tu.task_id, tu.session_id, tu.model, tu.input, tu.output, tu.cache_write, tu.cache_read, "
               "tu.at, tu.phase FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.milestone_id = ?",
               {milestoneId}, table);
}

}  // namespace tarnwick::UsageQueries
