#pragma once
// Row converters of the model's other lists for KeyedListModel ("id" first;
// actors are ActorValue):
//
//   palette:       kind, key (empty when none), title, snippet
//   trashTasks:    key, title, deletedText
//   trashProjects: name, prefix, deletedText
//   menuTasks:     key, title, projectName, hueHex
//   menuProjects:  name, keyPrefix
//   managedAgents: actor, displayName, hidden, deletable
//   connectRows:   actor, name, note, state ("failed", "idle", "busy",
//                  "done", "repair"), message (the failure's text)
#include <QByteArray>
#include <QList>

#include "loading/AgentAdminRowVM.h"
#include "loading/AgentConnectRowVM.h"
#include "loading/MenuProjectVM.h"
#include "loading/MenuTaskVM.h"
#include "loading/PaletteResultVM.h"
#include "loading/TrashRows.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::ListRows {

QList<QByteArray> paletteRoles();
KeyedRow paletteRow(const PaletteResultVM& row);

QList<QByteArray> trashTaskRoles();
KeyedRow trashTaskRow(const TrashRowVM& row);

QList<QByteArray> trashProjectRoles();
KeyedRow trashProjectRow(const TrashProjectRowVM& row);

QList<QByteArray> menuTaskRoles();
KeyedRow menuTaskRow(const MenuTaskVM& row);

QList<QByteArray> menuProjectRoles();
KeyedRow menuProjectRow(const MenuProjectVM& row);

QList<QByteArray> managedAgentRoles();
KeyedRow managedAgentRow(const AgentAdminRowVM& row);

QList<QByteArray> connectRowRoles();
KeyedRow connectRow(const AgentConnectRowVM& row);
// "failed", "idle", "busy", "done", "repair".
QString connectStateText(const ConnectState& state);

}  // namespace tarnwick::ListRows
