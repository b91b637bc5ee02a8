/*
 * Turns view models into the keyed rows KeyedListModel applies, with one role list and one
 * converter for each kind of list. The two are tied by position only: the model reads values[i]
 * under the i-th role name, so a role added, removed or reordered in one must change in the other
 * too. Each row's first member is its id, which apply() uses to match old rows with new ones.
 */
#include "model/bridge/BoardRows.h"

#include "core/usage/UsageFormat.h"
#include "data/Enums.h"
#include "loading/DisplayText.h"
#include "loading/DrawnText.h"
#include "model/bridge/ActorValue.h"
#include "model/bridge/CardValue.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick::BoardRows {

using VariantValues::text;

namespace {

QString usageText(const std::optional<UsageTotals>& usage) {
  return usage ? text(UsageFormat::summary(*usage)) : QString();
}

}  // namespace

QList<QByteArray> columnRoles() { return {"status", "title", "count", "totalCount", "cards"}; }

// The status is also the row's id, so a second column with the same status would be dropped by
// apply(). With 8 cards loaded and 3 left by the filter, count is 3 and totalCount 8.
KeyedRow columnRow(const ColumnVM& column, int totalCount, QObject* cards) {
  const QString status = text(std::string(toText(column.status)));
  return {status,
          {status, text(std::string(displayName(column.status))), static_cast<int>(column.cards.size()), totalCount,
           QVariant::fromValue(cards)}};
}

QList<QByteArray> cardRoles() { return {"sortOrder", "ring", "card"}; }

KeyedRow cardRow(const TaskCardVM& card, int ring) {
  return {text(card.id), {card.sortOrder, ring, QVariant::fromValue(CardValue::of(card))}};
}

QList<QByteArray> activityRoles() { return {"activityId", "actor", "actorText", "text", "timeText", "isNew"}; }

// The comparison is strict: with the marker at 40, row 40 is not new and row 41 is.
KeyedRow activityRow(const ActivityRowVM& row, int64_t lastSeenActivityID) {
  return {QString::number(row.id),
          {QVariant::fromValue<qint64>(row.id), QVariant::fromValue(ActorValue(row.actor)),
           text(DisplayText::isolated(row.actor.displayName)), text(DrawnText::activity(row.text)),
           text(row.timeText),
           row.id > lastSeenActivityID}};
}

QList<QByteArray> agentRoles() { return {"actor", "statusLine"}; }

KeyedRow agentRow(const AgentRowVM& row) {
  return {text(row.id), {QVariant::fromValue(ActorValue(row.actor)), text(row.statusLine)}};
}

QList<QByteArray> projectRoles() {
  return {"name", "glyph", "openCount", "isAllProjects", "activeAgentHueHex", "repoPath", "isCurrent"};
}

KeyedRow projectRow(const ProjectRowVM& row, const std::string& currentProjectId) {
  return {text(row.id),
          {text(row.name), text(row.glyph), row.openCount, row.isAllProjects, text(row.activeAgentHueHex),
           text(row.repoPath), row.id == currentProjectId}};
}

QList<QByteArray> planRoles() { return {"title", "status", "doneCount", "totalCount", "usage", "usageText"}; }

// Usage goes out twice, as values and as a finished line; without usage the line is an empty
// string.
KeyedRow planRow(const PlanRowVM& row) {
  return {text(row.id),
          {text(row.title), text(std::string(toText(row.status))), row.doneCount, row.totalCount,
           VariantValues::usage(row.usage), usageText(row.usage)}};
}

QList<QByteArray> milestoneRoles() { return {"name", "doneCount", "totalCount", "usage", "usageText"}; }

KeyedRow milestoneRow(const MilestoneRowVM& row) {
  return {text(row.id),
          {text(row.name), row.doneCount, row.totalCount, VariantValues::usage(row.usage), usageText(row.usage)}};
}

}  // namespace tarnwick::BoardRows
