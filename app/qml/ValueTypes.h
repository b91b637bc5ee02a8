/*
 * Registers the model's structs as QML value types without touching the structs themselves. Each
 * wrapper is an empty gadget: QML_FOREIGN points the registration at the model type, and
 * QML_VALUE_TYPE gives the lower-case name used in QML. The wrappers carry no data and are never
 * converted to or from; values cross as the foreign type. To expose another value, include its
 * header and add one more wrapper of the same shape.
 */
#pragma once
// The model's values as QML knows them: each is named here (the model library
// stays free of QML), so a property or delegate typed with the name lets the
// QML linter check every member read off it. QML never makes these; the
// model hands them over.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "model/bridge/ActorValue.h"
#include "model/bridge/BoardValues.h"
#include "model/bridge/CardValue.h"
#include "model/bridge/DetailValues.h"
#include "model/bridge/OverviewValues.h"
#include "model/components/ComponentValues.h"

namespace tarnwick {

// Q_GADGET is what makes moc look at the wrapper and record the registration. QML code writes
// `actor`; the name ActorQmlType does not appear there.
struct ActorQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ActorValue)
  QML_VALUE_TYPE(actor)
};

struct CardQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::CardValue)
  QML_VALUE_TYPE(card)
};

// A type of its own beside `card`: a property typed with one does not describe the members of the
// other. As in the other wrappers down to ClosedSegmentValueQmlType, a Value suffix on the model
// type is left out of the QML name.
struct CardPeekQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::CardPeekValue)
  QML_VALUE_TYPE(cardPeek)
};

struct TaskDetailQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::TaskDetailValue)
  QML_VALUE_TYPE(taskDetail)
};

struct DetailCriterionQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::DetailCriterion)
  QML_VALUE_TYPE(detailCriterion)
};

struct DetailNoteQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::DetailNote)
  QML_VALUE_TYPE(detailNote)
};

struct DetailHistoryItemQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::DetailHistoryItem)
  QML_VALUE_TYPE(detailHistoryItem)
};

struct PlanDetailQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::PlanDetailValue)
  QML_VALUE_TYPE(planDetail)
};

struct PlanTaskQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::PlanTaskValue)
  QML_VALUE_TYPE(planTask)
};

// Stands for PlanExpensiveTask, not for ExpensiveRow, which is registered further down as
// expensiveRow.
struct PlanExpensiveTaskQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::PlanExpensiveTask)
  QML_VALUE_TYPE(planExpensiveTask)
};

struct OverviewFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::OverviewFiguresValue)
  QML_VALUE_TYPE(overviewFigures)
};

struct OverviewKpiQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::OverviewKpi)
  QML_VALUE_TYPE(overviewKpi)
};

struct ChartTickQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ChartTick)
  QML_VALUE_TYPE(chartTick)
};

struct ValueTickQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ValueTick)
  QML_VALUE_TYPE(valueTick)
};

struct BurnUpFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::BurnUpFigures)
  QML_VALUE_TYPE(burnUpFigures)
};

struct WhoClosedFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::WhoClosedFigures)
  QML_VALUE_TYPE(whoClosedFigures)
};

struct TokenFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::TokenFigures)
  QML_VALUE_TYPE(tokenFigures)
};

struct ExpensiveFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ExpensiveFigures)
  QML_VALUE_TYPE(expensiveFigures)
};

struct CycleFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::CycleFigures)
  QML_VALUE_TYPE(cycleFigures)
};

struct OverviewMilestoneQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::OverviewMilestone)
  QML_VALUE_TYPE(overviewMilestone)
};

struct TokensWentFiguresQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::TokensWentFigures)
  QML_VALUE_TYPE(tokensWentFigures)
};

// Easily mixed up with closedBarSegmentValue below, which stands for a different struct,
// ClosedBarSegmentValue.
struct ClosedSegmentValueQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ClosedSegmentValue)
  QML_VALUE_TYPE(closedSegment)
};

// From here on the QML name is the model type's full name with a small first letter, so the Value
// suffix stays: boardHeaderValue, not boardHeader. Renaming one breaks the QML files that spell
// it.
struct BoardHeaderValueQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::BoardHeaderValue)
  QML_VALUE_TYPE(boardHeaderValue)
};

struct BoardFilterValueQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::BoardFilterValue)
  QML_VALUE_TYPE(boardFilterValue)
};

struct RingTriggerValueQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::RingTriggerValue)
  QML_VALUE_TYPE(ringTriggerValue)
};

struct WhoClosedRowQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::WhoClosedRow)
  QML_VALUE_TYPE(whoClosedRow)
};

struct ExpensiveRowQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ExpensiveRow)
  QML_VALUE_TYPE(expensiveRow)
};

// The wrapper's name drops Value but the QML name keeps it; connectRowValue is the one to write in
// a delegate.
struct ConnectRowQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ConnectRowValue)
  QML_VALUE_TYPE(connectRowValue)
};

struct PropertyRowQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::PropertyRowValue)
  QML_VALUE_TYPE(propertyRowValue)
};

struct UsageLineQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::UsageLineValue)
  QML_VALUE_TYPE(usageLineValue)
};

struct UsageBlockQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::UsageBlockValue)
  QML_VALUE_TYPE(usageBlockValue)
};

struct ClosedBarSegmentQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ClosedBarSegmentValue)
  QML_VALUE_TYPE(closedBarSegmentValue)
};

struct ClosedBarQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::ClosedBarValue)
  QML_VALUE_TYPE(closedBarValue)
};

}  // namespace tarnwick
