#pragma once
// The open task's and the open plan's pages as QML reads them: typed values,
// so the QML linter checks every member a page reads (app/qml/ValueTypes.h
// names them for QML). Made once per change by TaskDetailMap and
// PlanDetailMap; `valid` is false while nothing is open, and every other
// member is then empty. Lists hold values of the types below, read by
// delegates that declare the type.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "model/bridge/ActorValue.h"

namespace tarnwick {

// One acceptance criterion: checkedByAgent is an ActorValue, or null.
class DetailCriterion {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(bool done MEMBER done)
  Q_PROPERTY(QVariant checkedByAgent MEMBER checkedByAgent)

 public:
  QString id;
  QString text;
  bool done = false;
  QVariant checkedByAgent;
  bool operator==(const DetailCriterion&) const = default;
};

class DetailNote {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(QString timeText MEMBER timeText)
  Q_PROPERTY(QString body MEMBER body)

 public:
  QString id;
  ActorValue actor;
  QString timeText;
  QString body;
  bool operator==(const DetailNote&) const = default;
};

// actorText is the actor's name as a directional isolate, for the row's
// markup.
class DetailHistoryItem {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(QString actorText MEMBER actorText)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString timeText MEMBER timeText)

 public:
  qint64 id = 0;
  ActorValue actor;
  QString actorText;
  QString text;
  QString timeText;
  bool operator==(const DetailHistoryItem&) const = default;
};

// The open task. status is the stored text ("in_progress", ...),
// statusTitle its name ("In progress"); criteria, notes and history hold
// DetailCriterion, DetailNote and DetailHistoryItem; assigned is an
// ActorValue or null; usage is VariantValues::usage (null without
// usage); hasDescription counts spaces; countText is "2 of 5" and fraction
// the done criteria over all (0 without any); tintHex is the criteria's
// tint: the working hue, else the assignee's, else "" for the person's own
// colour; properties and usageBlock are ComponentVariants' (usageBlock a
// UsageBlockValue, null without usage).
class TaskDetailValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString projectName MEMBER projectName)
  Q_PROPERTY(QString projectKey MEMBER projectKey)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(QString statusTitle MEMBER statusTitle)
  Q_PROPERTY(QString workingHueHex MEMBER workingHueHex)
  Q_PROPERTY(QString startedText MEMBER startedText)
  Q_PROPERTY(QString descriptionMarkdown MEMBER descriptionMarkdown)
  Q_PROPERTY(QVariantList criteria MEMBER criteria)
  Q_PROPERTY(int doneCount MEMBER doneCount)
  Q_PROPERTY(QStringList files MEMBER files)
  Q_PROPERTY(QVariantList notes MEMBER notes)
  Q_PROPERTY(QString priorityLabel MEMBER priorityLabel)
  Q_PROPERTY(QString type MEMBER type)
  Q_PROPERTY(QVariant assigned MEMBER assigned)
  Q_PROPERTY(tarnwick::ActorValue createdBy MEMBER createdBy)
  Q_PROPERTY(QString planName MEMBER planName)
  Q_PROPERTY(QString milestoneName MEMBER milestoneName)
  Q_PROPERTY(QString branch MEMBER branch)
  Q_PROPERTY(QString commit MEMBER commit)
  Q_PROPERTY(QVariantList history MEMBER history)
  Q_PROPERTY(QVariant usage MEMBER usage)
  Q_PROPERTY(bool hasDescription MEMBER hasDescription)
  Q_PROPERTY(QString countText MEMBER countText)
  Q_PROPERTY(double fraction MEMBER fraction)
  Q_PROPERTY(QString tintHex MEMBER tintHex)
  Q_PROPERTY(QVariantList properties MEMBER properties)
  Q_PROPERTY(QVariant usageBlock MEMBER usageBlock)

 public:
  bool valid = false;
  QString key;
  QString projectName;
  QString projectKey;
  QString title;
  QString status;
  QString statusTitle;
  QString workingHueHex;
  QString startedText;
  QString descriptionMarkdown;
  QVariantList criteria;
  int doneCount = 0;
  QStringList files;
  QVariantList notes;
  QString priorityLabel;
  QString type;
  QVariant assigned;
  ActorValue createdBy;
  QString planName;
  QString milestoneName;
  QString branch;
  QString commit;
  QVariantList history;
  QVariant usage;
  bool hasDescription = false;
  QString countText;
  double fraction = 0;
  QString tintHex;
  QVariantList properties;
  QVariant usageBlock;
  bool operator==(const TaskDetailValue&) const = default;
};

// A task on a plan's or milestone's page: title as its card draws it.
class PlanTaskValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString statusTitle MEMBER statusTitle)
  Q_PROPERTY(bool isDone MEMBER isDone)

 public:
  QString id;
  QString key;
  QString title;
  QString statusTitle;
  bool isDone = false;
  bool operator==(const PlanTaskValue&) const = default;
};

// One of the tasks that cost a plan the most tokens; summary is its usage.
class PlanExpensiveTask {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString summary MEMBER summary)

 public:
  QString id;
  QString key;
  QString title;
  QString summary;
  bool operator==(const PlanExpensiveTask&) const = default;
};

// The open plan's or milestone's page. status is the stored text ("active",
// ...); tasks and mostExpensive hold PlanTaskValue and PlanExpensiveTask;
// usage is VariantValues::usage (null without usage); progressText is "3 of
// 8 tasks" and fraction the done tasks over all (0 without tasks). The body
// stays as stored: the page formats it piece by piece (TextPiecesModel), so
// no long body is formatted in one go here.
class PlanDetailValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString bodyMarkdown MEMBER bodyMarkdown)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(int doneCount MEMBER doneCount)
  Q_PROPERTY(int totalCount MEMBER totalCount)
  Q_PROPERTY(QVariantList tasks MEMBER tasks)
  Q_PROPERTY(QVariant usage MEMBER usage)
  Q_PROPERTY(QVariantList mostExpensive MEMBER mostExpensive)
  Q_PROPERTY(QString progressText MEMBER progressText)
  Q_PROPERTY(double fraction MEMBER fraction)

 public:
  bool valid = false;
  QString id;
  QString title;
  QString bodyMarkdown;
  QString status;
  int doneCount = 0;
  int totalCount = 0;
  QVariantList tasks;
  QVariant usage;
  QVariantList mostExpensive;
  QString progressText;
  double fraction = 0;
  bool operator==(const PlanDetailValue&) const = default;
};

}  // namespace tarnwick
