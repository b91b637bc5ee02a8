#pragma once
// What the list, plans, detail and create screens ask of C++ while they lay
// out: the new task sheet's checks and texts, the plan rows' subtitle,
// the bugs tab's hint, and the plans tab's first-showing step.
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The adapters take the model by its own type; the meta-object code needs it whole.
Q_MOC_INCLUDE("model/AppModel.h")

namespace tarnwick {

class AppModel;

class TaskScreens : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static TaskScreens* create(QQmlEngine*, QJSEngine*);

  // The sheet's primary button. `kind` is "task" or "bug"; `fields` holds
  // title, description, criteriaText, details, priority (int), type,
  // severity and status (stored texts). Null when the title holds only
  // spaces and tabs; otherwise {kind, title, priority, type, description,
  // criteria, status} for a task or {kind, title, severity, details,
  // priority} for a bug.
  Q_INVOKABLE QVariant createRequest(const QString& kind, const QVariantMap& fields) const;
  // Picker options: [{value, label}]; priorities carry ints, the others
  // stored texts.
  Q_INVOKABLE QVariantList priorityOptions() const;
  Q_INVOKABLE QVariantList typeOptions() const;
  Q_INVOKABLE QVariantList severityOptions() const;
  Q_INVOKABLE QVariantList destinationOptions() const;
  Q_INVOKABLE QString destinationHint(const QString& status) const;

  // The new-bug key and the empty bugs tab's hint, rendered from it.
  Q_INVOKABLE QString newBugKey() const;
  Q_INVOKABLE QString bugsHint() const;

  // "3 of 8 done".
  Q_INVOKABLE QString planSubtitle(int doneCount, int totalCount) const;
  // Each showing of the plans tab: on the next turn of the event loop (after
  // the tab switch that made the screen has finished), opens the first plan
  // when no page is open (a milestone is never opened by itself).
  Q_INVOKABLE void plansShown(AppModel* appModel) const;
  // A body link: http and https addresses open in the system's handler;
  // any other address does nothing. Returns whether it was opened.
  Q_INVOKABLE bool openLink(const QString& url) const;
  // Stored text made safe to place inside styled-text markup.
  Q_INVOKABLE QString escaped(const QString& text) const { return text.toHtmlEscaped(); }
  // The open task's criterion tick and description save, passed to the
  // model's actions with the open task's id.
  Q_INVOKABLE void checkCriterion(AppModel* appModel, const QString& criterionText) const;
  Q_INVOKABLE void saveDescription(AppModel* appModel, const QString& text) const;

 private:
  explicit TaskScreens(QObject* parent = nullptr);
};

}  // namespace tarnwick
