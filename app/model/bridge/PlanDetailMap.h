#pragma once
// The open plan's or milestone's page as QML reads it (DetailValues.h; not
// valid for none).
#include <optional>
#include <string>

#include "loading/PlanDetailVM.h"
#include "model/bridge/DetailValues.h"

namespace tarnwick::PlanDetailMap {

PlanDetailValue from(const std::optional<PlanDetailVM>& detail);

std::string progressText(const PlanDetailVM& detail);
double fraction(const PlanDetailVM& detail);

}  // namespace tarnwick::PlanDetailMap
