/*
 * Turns each kind of list view model into a KeyedRow and names the roles of that row, so that a
 * KeyedListModel can serve the list to QML. Names and values are matched by position alone: a role
 * added, dropped or moved in a roles function needs the same change in its converter. The id
 * travels in its own field and is absent from the role names, because the model puts it first
 * itself.
 */
#include "model/bridge/ListRows.h"

#include "model/bridge/ActorValue.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick::ListRows {

using VariantValues::text;

QList<QByteArray> paletteRoles() { return {"kind", "key", "title", "snippet"}; }

KeyedRow paletteRow(const PaletteResultVM& row) {
  return {text(row.id), {text(row.kind), text(row.key), text(row.title), text(row.snippet)}};
}

QList<QByteArray> trashTaskRoles() { return {"key", "title", "deletedText"}; }

KeyedRow trashTaskRow(const TrashRowVM& row) {
  return {text(row.id), {text(row.key), text(row.title), text(row.deletedText)}};
}

QList<QByteArray> trashProjectRoles() { return {"name", "prefix", "deletedText"}; }

KeyedRow trashProjectRow(const TrashProjectRowVM& row) {
  return {text(row.id), {text(row.name), text(row.prefix), text(row.deletedText)}};
}

QList<QByteArray> menuTaskRoles() { return {"key", "title", "projectName", "hueHex"}; }

KeyedRow menuTaskRow(const MenuTaskVM& row) {
  return {text(row.id), {text(row.key), text(row.title), text(row.projectName), text(row.hueHex)}};
}

QList<QByteArray> menuProjectRoles() { return {"name", "keyPrefix"}; }

KeyedRow menuProjectRow(const MenuProjectVM& row) { return {text(row.id), {text(row.name), text(row.keyPrefix)}}; }

QList<QByteArray> managedAgentRoles() { return {"actor", "displayName", "hidden", "deletable"}; }

KeyedRow managedAgentRow(const AgentAdminRowVM& row) {
  // The two flags stay booleans so QML can test them directly, and the actor travels as one
  // ActorValue.
  return {text(row.id), {QVariant::fromValue(ActorValue(row.actor)), text(row.displayName), row.hidden, row.deletable}};
}

QList<QByteArray> connectRowRoles() { return {"actor", "name", "note", "state", "message"}; }

QString connectStateText(const ConnectState& state) {
  switch (state.kind) {
    case ConnectState::Kind::failed: return QStringLiteral("failed");
    case ConnectState::Kind::idle: return QStringLiteral("idle");
    case ConnectState::Kind::busy: return QStringLiteral("busy");
    case ConnectState::Kind::done: return QStringLiteral("done");
    case ConnectState::Kind::repair: return QStringLiteral("repair");
  }
  // Reached only when kind holds a value outside the cases above. Without a default label the
  // compiler can warn when an enumerator has no case.
  return QStringLiteral("idle");
}

KeyedRow connectRow(const AgentConnectRowVM& row) {
  return {text(row.id),
          {QVariant::fromValue(ActorValue(row.actor)), text(row.name), text(row.note), connectStateText(row.state),
           text(row.state.message)}};
}

}  // namespace tarnwick::ListRows
