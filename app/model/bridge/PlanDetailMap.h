#pragma once
// The open plan's or milestone's page as QML reads it (null for none):
//   id, title, bodyMarkdown, status ("active", ...), doneCount, totalCount,
//   tasks: [card maps with the card roles of BoardRows, plus id],
//   usage (VariantValues::usage), mostExpensive: [{id, key, title, summary}]
#include <optional>

#include <QVariant>

#include "loading/PlanDetailVM.h"

namespace tarnwick::PlanDetailMap {

QVariant from(const std::optional<PlanDetailVM>& detail);

}  // namespace tarnwick::PlanDetailMap
