#pragma once
// The closed vocabularies of the domain. Each case is stored in the database,
// and sent to agents, as a fixed lower-case text; these texts are part of the
// file format and of the MCP tools' arguments and results.

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

enum class ProjectStatus { active, paused, archived };
enum class PlanStatus { draft, active, done };
enum class TaskKind { task, bug };
enum class TaskType { feature, chore, refactor };
enum class TaskStatus { backlog, todo, inProgress, inReview, done, cancelled };
enum class BugSeverity { low, medium, high, critical };
enum class ActivityEntity { project, plan, task, note, milestone };
enum class ActivityAction {
  created,
  updated,
  moved,
  completed,
  reopened,
  archived,
  deleted,
  commented,
  criteriaChecked,
  bugReported,
  commitLinked,
};

// Each enumeration's cases with their stored texts, in declaration order.
template <class E>
struct EnumTexts;

template <>
struct EnumTexts<ProjectStatus> {
  static constexpr std::array<std::pair<ProjectStatus, std::string_view>, 3> entries{{
      {ProjectStatus::active, "active"}, {ProjectStatus::paused, "paused"}, {ProjectStatus::archived, "archived"}}};
};
template <>
struct EnumTexts<PlanStatus> {
  static constexpr std::array<std::pair<PlanStatus, std::string_view>, 3> entries{
      {{PlanStatus::draft, "draft"}, {PlanStatus::active, "active"}, {PlanStatus::done, "done"}}};
};
template <>
struct EnumTexts<TaskKind> {
  static constexpr std::array<std::pair<TaskKind, std::string_view>, 2> entries{
      {{TaskKind::task, "task"}, {TaskKind::bug, "bug"}}};
};
template <>
struct EnumTexts<TaskType> {
  static constexpr std::array<std::pair<TaskType, std::string_view>, 3> entries{
      {{TaskType::feature, "feature"}, {TaskType::chore, "chore"}, {TaskType::refactor, "refactor"}}};
};
template <>
struct EnumTexts<TaskStatus> {
  static constexpr std::array<std::pair<TaskStatus, std::string_view>, 6> entries{{
      {TaskStatus::backlog, "backlog"},
      {TaskStatus::todo, "todo"},
      {TaskStatus::inProgress, "in_progress"},
      {TaskStatus::inReview, "in_review"},
      {TaskStatus::done, "done"},
      {TaskStatus::cancelled, "cancelled"},
  }};
};
template <>
struct EnumTexts<BugSeverity> {
  static constexpr std::array<std::pair<BugSeverity, std::string_view>, 4> entries{{
      {BugSeverity::low, "low"},
      {BugSeverity::medium, "medium"},
      {BugSeverity::high, "high"},
      {BugSeverity::critical, "critical"},
  }};
};
template <>
struct EnumTexts<ActivityEntity> {
  static constexpr std::array<std::pair<ActivityEntity, std::string_view>, 5> entries{{
      {ActivityEntity::project, "project"},
      {ActivityEntity::plan, "plan"},
      {ActivityEntity::task, "task"},
      {ActivityEntity::note, "note"},
      {ActivityEntity::milestone, "milestone"},
  }};
};
template <>
struct EnumTexts<ActivityAction> {
  static constexpr std::array<std::pair<ActivityAction, std::string_view>, 11> entries{{
      {ActivityAction::created, "created"},
      {ActivityAction::updated, "updated"},
      {ActivityAction::moved, "moved"},
      {ActivityAction::completed, "completed"},
      {ActivityAction::reopened, "reopened"},
      {ActivityAction::archived, "archived"},
      {ActivityAction::deleted, "deleted"},
      {ActivityAction::commented, "commented"},
      {ActivityAction::criteriaChecked, "criteria_checked"},
      {ActivityAction::bugReported, "bug_reported"},
      {ActivityAction::commitLinked, "commit_linked"},
  }};
};

// The stored text of a case.
template <class E>
constexpr std::string_view toText(E value) {
  for (const auto& [c, text] : EnumTexts<E>::entries) {
    if (c == value) return text;
  }
  return {};
}

// The case whose stored text is exactly `text` (case-sensitive, untrimmed).
template <class E>
constexpr std::optional<E> fromText(std::string_view text) {
  for (const auto& [c, t] : EnumTexts<E>::entries) {
    if (t == text) return c;
  }
  return std::nullopt;
}

// Every case in declaration order.
template <class E>
std::vector<E> allCases() {
  std::vector<E> out;
  for (const auto& entry : EnumTexts<E>::entries) out.push_back(entry.first);
  return out;
}

// The text shown to people and used in activity summaries ("In progress").
std::string_view displayName(TaskStatus status);

// The statuses that have a board column, in column order: todo, in progress,
// in review, done.
const std::vector<TaskStatus>& boardColumns();

// Task priority is a plain integer: 0 is the most urgent, 3 the least.
namespace Priority {
inline constexpr int min = 0;
inline constexpr int max = 3;
inline constexpr int defaultValue = 2;
// Limits a value to 0...3.
constexpr int clamp(long long value) {
  return value < min ? min : value > max ? max : static_cast<int>(value);
}
// "P0" … "P3" for the clamped value.
std::string_view label(long long value);
}  // namespace Priority

// The two actor ids that are not agents.
namespace Actor {
inline constexpr std::string_view human = "human";
inline constexpr std::string_view git = "git";
}  // namespace Actor

}  // namespace tarnwick
