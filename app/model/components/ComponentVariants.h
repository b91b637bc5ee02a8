#pragma once
// The view models of the shared components as QVariantMaps for QML. Each map
// holds the view model's fields (names kept, optional texts as "" when
// absent, enumerations as their stored text) plus the texts the component
// shows that are computed from them, so QML only lays them out.
#include <QVariantList>
#include <QVariantMap>

#include "core/usage/UsageTotals.h"
#include "loading/ActivityRowVM.h"
#include "loading/ActorRef.h"
#include "loading/ClosedThisWeekVM.h"
#include "loading/TaskCardVM.h"
#include "loading/TaskDetailVM.h"
#include "model/bridge/DetailValues.h"
#include "model/components/ComponentValues.h"
#include "model/components/ConnectControl.h"

namespace tarnwick::ComponentVariants {

// {id, displayName, initials, hueHex}
QVariantMap actor(const ActorRef& actor);

// Typed (ComponentValues.h).
ClosedBarValue closed(const ClosedThisWeekVM& closed);

// {id, actor, text, timeText}; the list keeps the feed's order.
QVariantMap activity(const ActivityRowVM& row);
QVariantList activities(const std::vector<ActivityRowVM>& rows);

// Typed (DetailValues.h); checkedByAgent holds an ActorValue, or nothing.
DetailCriterion criterion(const CriterionVM& criterion);

// The properties list's rows: PropertyRowValue (ComponentValues.h).
QVariantList properties(const TaskDetailVM& detail);

// Typed (ComponentValues.h).
UsageBlockValue usage(const UsageTotals& usage);

// Typed (ComponentValues.h).
ConnectRowValue connectRow(const std::string& id, const ActorRef& actor, const std::string& name,
                       const std::string& note, ConnectStep step);

}  // namespace tarnwick::ComponentVariants
