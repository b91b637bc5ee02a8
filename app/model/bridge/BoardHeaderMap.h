#pragma once
// The board header as QML reads it: an empty map without a board, else
//   projectId, projectName, projectKey, repoPath (empty when none),
//   openCount, inProgressCount, openBugCount, backlogCount, hasTasks,
//   closedThisWeekSummary, weekTokensSummary (empty when none),
//   closedSegments: [{actor, count}] (most completions first)
#include <optional>

#include <QVariantMap>

#include "loading/LoadedBoard.h"

namespace tarnwick::BoardHeaderMap {

QVariantMap from(const std::optional<LoadedBoard>& loaded);

}  // namespace tarnwick::BoardHeaderMap
