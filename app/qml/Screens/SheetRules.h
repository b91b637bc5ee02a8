#pragma once
// What the connect-agents sheet, the trash sheet, the search palette and the
// project settings sheet ask of C++: the texts made from their data, the
// control at the end of an agent's row, and the project settings sheet's own
// model entries.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "Shadow.h"
#include "model/components/ComponentValues.h"

class QQmlEngine;
class QJSEngine;

// The adapters take the model by its own type; the meta-object code needs it whole.
Q_MOC_INCLUDE("model/AppModel.h")

namespace tarnwick {

class AppModel;

class SheetRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static SheetRules* create(QQmlEngine*, QJSEngine*);

  // AgentConnectRow's `row` from one row of the model's connectRows (its
  // roles; `state` "idle", "busy", "done", "repair" or "failed", anything
  // else counts as idle).
  Q_INVOKABLE tarnwick::ConnectRowValue connectRow(const QString& id, const tarnwick::ActorValue& actor,
                                                   const QString& name, const QString& note,
                                                   const QString& state) const;

  // The search palette's drop shadow: black at 18 %, spread 24, 12 down.
  Q_INVOKABLE tarnwick::ShadowValue paletteShadow() const;
  // A palette result's kind as shown: "Task", "Bug", "Plan", "Note", or the
  // kind with each word capitalised.
  Q_INVOKABLE QString kindLabel(const QString& kind) const;

  // A trashed row's second line: "Deleted <when>".
  Q_INVOKABLE QString deletedLine(const QString& deletedText) const;
  // The permanent-delete confirmation's title and destructive button.
  Q_INVOKABLE QString purgeTitle(const QString& key) const;
  Q_INVOKABLE QString purgeButton(const QString& key) const;

  // The key prefix field's help for the text typed so far.
  Q_INVOKABLE QString prefixHelp(const QString& typedPrefix) const;
  // The delete confirmation's title for the project `name`.
  Q_INVOKABLE QString deleteProjectTitle(const QString& name) const;

  // The project settings sheet on `appModel` (see ProjectSettingsActions):
  // the source of its fields, {matches, projectId, name, prefix, repoPath
  // ("" for none)}, empty without a board; whether its name may be written to
  // `projectId` (the model's startRenameProject writes it).
  Q_INVOKABLE QVariantMap projectSettingsSource(AppModel* appModel) const;
  Q_INVOKABLE bool mayRenameProject(AppModel* appModel, const QString& projectId) const;

 private:
  explicit SheetRules(QObject* parent = nullptr);
};

}  // namespace tarnwick
