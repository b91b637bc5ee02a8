#pragma once
// One task's card as QML reads it: a typed value, so the QML linter checks
// every member the board's lanes, the backlog, the list rows and the task
// menu read (app/qml/ValueTypes.h names it for QML). The lanes' models hold
// one per row in their "card" role; a change to any member replaces the
// value, and the row's dataChanged names that role alone.
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "loading/TaskCardVM.h"
#include "model/bridge/ActorValue.h"

namespace tarnwick {

// The view model's fields as the card draws them (title and tags as
// DrawnText gives them, optional texts "" when absent, status its stored
// text), plus the texts computed from them: showsSeverity, filesText
// ("12 files", "" for none), isDone, workingText, statusTitle
// ("In progress") and the accessible name and value.
class CardValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString priorityLabel MEMBER priorityLabel)
  Q_PROPERTY(bool isBug MEMBER isBug)
  Q_PROPERTY(QString severityLabel MEMBER severityLabel)
  Q_PROPERTY(bool showsSeverity MEMBER showsSeverity)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(int filesCount MEMBER filesCount)
  Q_PROPERTY(QString filesText MEMBER filesText)
  Q_PROPERTY(QString status MEMBER status)
  Q_PROPERTY(QString statusTitle MEMBER statusTitle)
  Q_PROPERTY(bool isDone MEMBER isDone)
  Q_PROPERTY(bool isWorking MEMBER isWorking)
  Q_PROPERTY(QString workingText MEMBER workingText)
  Q_PROPERTY(bool blocked MEMBER blocked)
  Q_PROPERTY(QStringList tags MEMBER tags)
  Q_PROPERTY(QString milestoneName MEMBER milestoneName)
  Q_PROPERTY(QString usageText MEMBER usageText)
  Q_PROPERTY(QString accessibleName MEMBER accessibleName)
  Q_PROPERTY(QString accessibleValue MEMBER accessibleValue)

 public:
  QString id;
  QString key;
  QString title;
  QString priorityLabel;
  bool isBug = false;
  QString severityLabel;
  bool showsSeverity = false;
  ActorValue actor;
  int filesCount = 0;
  QString filesText;
  QString status;
  QString statusTitle;
  bool isDone = false;
  bool isWorking = false;
  QString workingText;
  bool blocked = false;
  QStringList tags;
  QString milestoneName;
  QString usageText;
  QString accessibleName;
  QString accessibleValue;
  bool operator==(const CardValue&) const = default;

  static CardValue of(const TaskCardVM& card);
};

// A card's quick look: the card, whether its row of milestone, tags and files
// shows, and the look's own accessible label and value. `valid` is false
// (and the rest empty) for a card not on the loaded board.
class CardPeekValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(tarnwick::CardValue card MEMBER card)
  Q_PROPERTY(bool showsExtras MEMBER showsExtras)
  Q_PROPERTY(QString accessibleLabel MEMBER accessibleLabel)
  Q_PROPERTY(QString accessibleValue MEMBER accessibleValue)

 public:
  bool valid = false;
  CardValue card;
  bool showsExtras = false;
  QString accessibleLabel;
  QString accessibleValue;
  bool operator==(const CardPeekValue&) const = default;

  static CardPeekValue of(const TaskCardVM& card);
};

}  // namespace tarnwick
