#pragma once
// The board's single values as QML reads them off the model: the header over
// the lanes, the toolbar's filter and the cards' ring counters. Typed, so the
// QML linter checks every member read (app/qml/ValueTypes.h names them for
// QML).
#include <map>
#include <string>
#include <utility>

#include <QMetaType>
#include <QString>
#include <QVariantList>

#include "model/bridge/ActorValue.h"

namespace tarnwick {

// One actor's share of the week's completions.
class ClosedSegmentValue {
  Q_GADGET
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(int count MEMBER count)

 public:
  ActorValue actor;
  int count = 0;
  bool operator==(const ClosedSegmentValue&) const = default;
};

// The loaded board's header; `valid` is false without a board, and every
// other member is then empty or 0. repoPath and weekTokensSummary are "" for
// none; closedSegments hold ClosedSegmentValue, most completions first.
class BoardHeaderValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(QString projectId MEMBER projectId)
  Q_PROPERTY(QString projectName MEMBER projectName)
  Q_PROPERTY(QString projectKey MEMBER projectKey)
  Q_PROPERTY(QString repoPath MEMBER repoPath)
  Q_PROPERTY(int openCount MEMBER openCount)
  Q_PROPERTY(int inProgressCount MEMBER inProgressCount)
  Q_PROPERTY(int openBugCount MEMBER openBugCount)
  Q_PROPERTY(int backlogCount MEMBER backlogCount)
  Q_PROPERTY(bool hasTasks MEMBER hasTasks)
  Q_PROPERTY(QString closedThisWeekSummary MEMBER closedThisWeekSummary)
  Q_PROPERTY(QString weekTokensSummary MEMBER weekTokensSummary)
  Q_PROPERTY(QVariantList closedSegments MEMBER closedSegments)

 public:
  bool valid = false;
  QString projectId;
  QString projectName;
  QString projectKey;
  QString repoPath;
  int openCount = 0;
  int inProgressCount = 0;
  int openBugCount = 0;
  int backlogCount = 0;
  bool hasTasks = false;
  QString closedThisWeekSummary;
  QString weekTokensSummary;
  QVariantList closedSegments;
  bool operator==(const BoardHeaderValue&) const = default;
};

// The toolbar's filter: kind ("All", "Tasks", "Bugs"), priorityMax (-1 for
// none), creator ("Anyone", "You", "Agents"), tag and milestone ("" for
// none). The names are those setFilterField takes.
class BoardFilterValue {
  Q_GADGET
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(int priorityMax MEMBER priorityMax)
  Q_PROPERTY(QString creator MEMBER creator)
  Q_PROPERTY(bool blockedOnly MEMBER blockedOnly)
  Q_PROPERTY(QString tag MEMBER tag)
  Q_PROPERTY(QString milestone MEMBER milestone)

 public:
  QString kind;
  int priorityMax = -1;
  QString creator;
  bool blockedOnly = false;
  QString tag;
  QString milestone;
  bool operator==(const BoardFilterValue&) const = default;
};

// Each card's ring counter: the counter's value at the card's last ring, 0
// for a card that never rang. Keyed by card id, so a lookup rather than
// members.
class RingTriggerValue {
  Q_GADGET
  Q_PROPERTY(int count READ count)

 public:
  RingTriggerValue() = default;
  explicit RingTriggerValue(std::map<std::string, int> counters) : counters_(std::move(counters)) {}

  // How many cards have rung.
  int count() const { return static_cast<int>(counters_.size()); }
  Q_INVOKABLE int of(const QString& cardId) const {
    auto found = counters_.find(cardId.toStdString());
    return found == counters_.end() ? 0 : found->second;
  }
  bool operator==(const RingTriggerValue&) const = default;

 private:
  std::map<std::string, int> counters_;
};

}  // namespace tarnwick
