#include "model/bridge/BoardHeaderMap.h"

#include <QVariantList>

#include "model/bridge/VariantValues.h"

namespace tarnwick::BoardHeaderMap {

using VariantValues::text;

QVariantMap from(const std::optional<LoadedBoard>& loaded) {
  if (!loaded) return {};
  const BoardVM& board = loaded->board;
  QVariantList segments;
  for (const ClosedThisWeekVM::Segment& segment : loaded->closed.segments) {
    segments.push_back(QVariantMap{{QStringLiteral("actor"), VariantValues::actor(segment.actor)},
                                   {QStringLiteral("count"), segment.count}});
  }
  return QVariantMap{
      {QStringLiteral("projectId"), text(loaded->project.id)},
      {QStringLiteral("projectName"), text(board.projectName)},
      {QStringLiteral("projectKey"), text(board.projectKey)},
      {QStringLiteral("repoPath"), text(loaded->project.repoPath)},
      {QStringLiteral("openCount"), board.openCount},
      {QStringLiteral("inProgressCount"), board.inProgressCount},
      {QStringLiteral("openBugCount"), board.openBugCount},
      {QStringLiteral("backlogCount"), board.backlogCount},
      {QStringLiteral("hasTasks"), board.hasTasks},
      {QStringLiteral("closedThisWeekSummary"), text(board.closedThisWeekSummary)},
      {QStringLiteral("weekTokensSummary"), text(board.weekTokensSummary)},
      {QStringLiteral("closedSegments"), segments},
  };
}

}  // namespace tarnwick::BoardHeaderMap
