/*
 * Gathers the loaded board's scattered parts into one flat value for QML: counts and summaries
 * from the board view model, id and repo path from the project, segments from the closed-this-week
 * model.
 */
#include "model/bridge/BoardHeaderMap.h"

#include "model/bridge/VariantValues.h"

namespace tarnwick::BoardHeaderMap {

using VariantValues::text;

BoardHeaderValue from(const std::optional<LoadedBoard>& loaded) {
  if (!loaded) return {};
  const BoardVM& board = loaded->board;
  BoardHeaderValue header;
  header.valid = true;
  header.projectId = text(loaded->project.id);
  header.projectName = text(board.projectName);
  header.projectKey = text(board.projectKey);
  header.repoPath = text(loaded->project.repoPath);
  header.openCount = board.openCount;
  header.inProgressCount = board.inProgressCount;
  header.openBugCount = board.openBugCount;
  header.backlogCount = board.backlogCount;
  header.hasTasks = board.hasTasks;
  header.closedThisWeekSummary = text(board.closedThisWeekSummary);
  header.weekTokensSummary = text(board.weekTokensSummary);
  for (const ClosedThisWeekVM::Segment& segment : loaded->closed.segments) {
    // Segments keep the order they were loaded in; nothing sorts them here, so the order QML shows
    // is decided by the loader.
    header.closedSegments.push_back(QVariant::fromValue(ClosedSegmentValue{ActorValue(segment.actor), segment.count}));
  }
  return header;
}

}  // namespace tarnwick::BoardHeaderMap
