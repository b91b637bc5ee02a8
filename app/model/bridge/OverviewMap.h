#pragma once
// The overview figures as QML reads them (null for none). Raw figures only;
// the overview screen's own texts are made by its C++ helpers.
//   kpis: {openNow, completed, completedPrevious, openBugs, tokens, usd,
//          completedDelta (null for the all range)}
//   burnUp: [{day, createdTotal, completedTotal, open}], burnUpTitle,
//   whoClosed: [{actor, count, fraction}], agentShareText,
//   tokensPerDay: [{day, onTask, unattributed, total, usd}],
//   expensive: [{taskId, key, title, tokens, usd, followUpTokens}],
//   cycle: [{label, count, withinDay}], cycleMedianText,
//   milestones: [{name, done, total}], attributedTokens, followUpTokens,
//   unattributedTokens, untrackedTokens, trackedTokens, totalTokens,
//   attributedFraction, modelMix: [{model, tokens}]
#include <optional>

#include <QVariant>

#include "core/overview/OverviewData.h"

namespace tarnwick::OverviewMap {

QVariant from(const std::optional<OverviewData::Snapshot>& snapshot);

}  // namespace tarnwick::OverviewMap
