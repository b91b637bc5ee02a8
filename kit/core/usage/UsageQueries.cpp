#include "core/usage/UsageQueries.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/usage/Pricer.h"
#include "core/usage/Saturating.h"
#include "data/UsageRows.h"

// A project can hold hundreds of thousands of usage rows and the board reads
// them on every change signal, so these reads never build a TokenUsage per
// row. They read the nine columns the totals use as views into the
// statement's current row (data/UsageRows.h) and fold each row into running
// totals at once. The fold must give exactly what UsageTotals::from gives for
// the same rows in the same order (costs are floating-point sums, so the order
// within a group is kept): the tests compare the two.

namespace tarnwick::UsageQueries {

namespace {

using Row = UsageFigureRow;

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
UsageTotals total(UsageFigureRows rows, const PricingTable& table) {
  Names names(table);
  Group group;
  while (rows.step()) group.add(rows.row(), names);
  return std::move(group).finish(names);
}

}  // namespace

UsageTotals taskTotals(SQLite::Database& db, const std::string& taskId, const PricingTable& table) {
  return total(UsageFigureRows::ofTask(db, taskId), table);
}

std::map<std::string, UsageTotals> totalsByTask(SQLite::Database& db, const std::string& projectId,
                                                const PricingTable& table) {
  UsageFigureRows rows = UsageFigureRows::ofProject(db, projectId);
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
  return total(UsageFigureRows::ofProjectSince(db, projectId, sinceISO), table);
}

// No status filter: trashed and archived tasks count.
UsageTotals planTotals(SQLite::Database& db, const std::string& planId, const PricingTable& table) {
  return total(UsageFigureRows::ofPlan(db, planId), table);
}

UsageTotals milestoneTotals(SQLite::Database& db, const std::string& milestoneId, const PricingTable& table) {
  return total(UsageFigureRows::ofMilestone(db, milestoneId), table);
}

}  // namespace tarnwick::UsageQueries
