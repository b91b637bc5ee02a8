#pragma once
// The open plan's or milestone's page as QML reads it (null for none):
//   id, title, bodyMarkdown, status ("active", ...), doneCount, totalCount,
//   tasks: [card maps with the card roles of BoardRows, plus id, statusTitle
//   and isDone], usage (VariantValues::usage), mostExpensive: [{id, key,
//   title, summary}], progressText ("3 of 8 tasks"), fraction (0 without
//   tasks). The body stays as stored: the page formats it piece by piece
//   (TextPiecesModel), so no long body is formatted in one go here.
#include <optional>
#include <string>

#include <QVariant>

#include "loading/PlanDetailVM.h"

namespace tarnwick::PlanDetailMap {

QVariant from(const std::optional<PlanDetailVM>& detail);

std::string progressText(const PlanDetailVM& detail);
double fraction(const PlanDetailVM& detail);

}  // namespace tarnwick::PlanDetailMap
