#pragma once
// What the list, plans, detail and create screens ask of C++ while they lay
// out: the new task sheet's checks and texts, the plan rows' subtitle and
// the bugs tab's hint. Questions only: what these screens do is the model's.
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarnwick {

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
  // Stored text made safe to place inside styled-text markup.
  Q_INVOKABLE QString escaped(const QString& text) const { return text.toHtmlEscaped(); }

 private:
  explicit TaskScreens(QObject* parent = nullptr);
};

}  // namespace tarnwick
