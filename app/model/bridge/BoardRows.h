#pragma once
// Row converters of the board's lists for KeyedListModel. Every model also
// has the role "id" (text) first. A card's actor is a map {id, displayName,
// initials, hueHex}, the activity's and agents' actors are ActorValue; usage
// values are the maps of VariantValues::usage.
//
//   columns:    status ("todo"), title ("Todo"), count (cards shown after the
//               filter), totalCount (cards loaded), cards (the column's card
//               model; the same object for the life of the model)
//   cards:      sortOrder (what a drop between cards reads), ring (the
//               card's ringTrigger value, 0 before its first ring), card
//               (everything the card draws, a CardValue: a change to any of
//               it reports this one role)
//   activity:   activityId, actor, text, timeText, isNew (newer than the
//               last-seen marker)
//   agents:     actor, statusLine
//   projects:   name, glyph, openCount, isAllProjects, activeAgentHueHex,
//               repoPath, isCurrent
//   plans:      title, status ("active", ...), doneCount, totalCount, usage,
//               usageText
//   milestones: name, doneCount, totalCount, usage, usageText
#include <cstdint>
#include <map>
#include <string>

#include <QByteArray>
#include <QList>

#include "loading/ActivityRowVM.h"
#include "loading/AgentRowVM.h"
#include "loading/ColumnVM.h"
#include "loading/MilestoneRowVM.h"
#include "loading/PlanRowVM.h"
#include "loading/ProjectRowVM.h"
#include "loading/TaskCardVM.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::BoardRows {

QList<QByteArray> columnRoles();
KeyedRow columnRow(const ColumnVM& column, int totalCount, QObject* cards);

QList<QByteArray> cardRoles();
KeyedRow cardRow(const TaskCardVM& card, int ring);

QList<QByteArray> activityRoles();
KeyedRow activityRow(const ActivityRowVM& row, int64_t lastSeenActivityID);

QList<QByteArray> agentRoles();
KeyedRow agentRow(const AgentRowVM& row);

QList<QByteArray> projectRoles();
KeyedRow projectRow(const ProjectRowVM& row, const std::string& currentProjectId);

QList<QByteArray> planRoles();
KeyedRow planRow(const PlanRowVM& row);

QList<QByteArray> milestoneRoles();
KeyedRow milestoneRow(const MilestoneRowVM& row);

}  // namespace tarnwick::BoardRows
