/*
 * Turns an overview snapshot into the display texts and numbers the screen lays out, and answers
 * hover questions about the same snapshot. One builder per card fills its part of the value, and
 * from() calls them all once a snapshot exists. Hovering takes two steps: an x position is
 * resolved to a day or bucket label, and the matching read-out function then looks that label up
 * to find its index and tooltip lines. Labels rather than indices link the two steps, so a label
 * that is no longer in the snapshot gives a null read-out. The functions change no shared state.
 */
#include "model/bridge/OverviewMap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/overview/Rounding.h"
#include "core/usage/UsageFormat.h"
#include "model/bridge/VariantValues.h"
#include "model/screens/OverviewFigures.h"

namespace tarnwick::OverviewMap {

using VariantValues::text;

namespace {

QString digits(int64_t value) { return text(Rounding::decimal(value)); }

QVariant cell(const QString& value, const char* label, const std::string& note) {
  return QVariant::fromValue(OverviewKpi{value, QString::fromUtf8(label), text(note)});
}

// The cells are told apart by their position and label only. Just the completed count has a
// comparison to show; the others pass a single space as their note.
QVariantList kpiCells(const OverviewData::KPIs& kpis) {
  return {cell(digits(kpis.openNow), "Open now", " "),
          cell(digits(kpis.completed), "Completed", OverviewFigures::deltaNote(kpis.completedDelta)),
          cell(digits(kpis.openBugs), "Open bugs", " "),
          cell(text(UsageFormat::tokens(kpis.tokens)), "Tokens", " "),
          cell(text(UsageFormat::cost(kpis.usd)), "API-equivalent cost", " ")};
}

// Sets the figures' yMax and yStep for values up to maxValue.
template <typename Figures>
void axis(Figures& figures, int64_t maxValue) {
  const OverviewFigures::AxisSteps steps = OverviewFigures::niceAxis(maxValue);
  figures.yMax = static_cast<double>(steps.max);
  figures.yStep = static_cast<double>(steps.step);
}

// Calls label once per index, so the indices must be valid for whatever list the caller's label
// function reads.
template <typename Label>
QVariantList ticks(const std::vector<int>& indices, Label label) {
  QVariantList out;
  for (int index : indices) {
    out.push_back(QVariant::fromValue(ChartTick{index, text(label(index))}));
  }
  return out;
}

// Fills three parallel lists with one entry per point, so the same index means the same day in
// each, and the tick indices refer to those positions too.
BurnUpFigures burnUp(const OverviewData::Snapshot& snapshot) {
  const auto& points = snapshot.burnUp;
  BurnUpFigures out;
  out.days.reserve(static_cast<qsizetype>(points.size()));
  out.created.reserve(static_cast<qsizetype>(points.size()));
  out.completed.reserve(static_cast<qsizetype>(points.size()));
  int64_t top = 0;
  for (const auto& point : points) {
    out.days.push_back(text(point.day));
    out.created.push_back(static_cast<double>(point.createdTotal));
    out.completed.push_back(static_cast<double>(point.completedTotal));
    // The axis has to fit both lines, so the peak is taken over both: totals of 42 created and 30
    // completed give 42.
    top = std::max({top, point.createdTotal, point.completedTotal});
  }
  axis(out, top);
  out.title = text(snapshot.burnUpTitle);
  out.ticks = ticks(OverviewFigures::burnUpTicks(points.size()),
                    [&](int i) { return OverviewFigures::localDayLabel(points[i].day); });
  // The end labels come from the last point. The empty check must stay, since back() on an empty
  // vector is undefined.
  out.endCreated = points.empty() ? QString() : digits(points.back().createdTotal);
  out.endCompleted = points.empty() ? QString() : digits(points.back().completedTotal);
  return out;
}

WhoClosedFigures whoClosed(const OverviewData::Snapshot& snapshot, const Context& context) {
  // Stands in when the context has no directory. It is static because the reference below may be
  // bound to it, and it is built only once.
  static const ActorDirectory nobody({}, ActorRef{});
  const ActorDirectory& directory = context.directory ? *context.directory : nobody;
  QVariantList rows;
  for (const auto& share : snapshot.whoClosed) {
    const ActorRef actor = directory.actor(share.actor);
    rows.push_back(QVariant::fromValue(WhoClosedRow{text(share.actor), ActorValue(actor), digits(share.count), share.fraction}));
  }
  return {text(snapshot.agentShareText), rows};
}

TokenFigures tokens(const OverviewData::Snapshot& snapshot) {
  const auto& days = snapshot.tokensPerDay;
  TokenFigures out;
  out.days.reserve(static_cast<qsizetype>(days.size()));
  out.onTask.reserve(static_cast<qsizetype>(days.size()));
  out.unattributed.reserve(static_cast<qsizetype>(days.size()));
  int64_t top = 0;
  for (const auto& day : days) {
    out.days.push_back(text(day.day));
    out.onTask.push_back(static_cast<double>(day.onTask));
    out.unattributed.push_back(static_cast<double>(day.unattributed));
    // The peak is the largest day total, not the largest value of either series alone.
    top = std::max(top, day.total());
  }
  // Calls niceAxis directly instead of going through axis(), because the step values are needed as
  // well for the labelled y ticks.
  const OverviewFigures::AxisSteps steps = OverviewFigures::niceAxis(top);
  for (int64_t value : steps.values) {
    out.yTicks.push_back(QVariant::fromValue(ValueTick{static_cast<double>(value), text(UsageFormat::tokens(value))}));
  }
  out.ticks = ticks(OverviewFigures::tokenTicks(days.size()), [&](int i) { return OverviewFigures::humanDay(days[i].day); });
  out.yMax = static_cast<double>(steps.max);
  out.yStep = static_cast<double>(steps.step);
  return out;
}

ExpensiveFigures expensive(const OverviewData::Snapshot& snapshot, const Context& context) {
  // Starts at 1 so the scale handed to expensiveBar is never zero, even if every task has zero
  // tokens. It needs a full pass before any row is built, as all bars share it: tasks with 400 and
  // 100 tokens are both measured against 400.
  int64_t scale = 1;
  bool showsCost = false;
  for (const auto& task : snapshot.expensive) {
    scale = std::max(scale, task.tokens);
    // One task with a cost is enough to set the flag for the whole card; tasks without one then
    // show a dash in their own row.
    showsCost = showsCost || task.usd > 0;
  }
  QVariantList rows;
  for (const auto& task : snapshot.expensive) {
    const auto bar = OverviewFigures::expensiveBar(task.tokens, task.followUpTokens, scale);
    rows.push_back(QVariant::fromValue(ExpensiveRow{
        text(task.taskId), text(context.keyPrefix + "-" + task.key), text(task.title),
        text(UsageFormat::tokens(task.tokens)),
        task.usd > 0 ? text(UsageFormat::cost(task.usd)) : QStringLiteral("\u2014"), bar.first, bar.followUp}));
  }
  return {showsCost, rows};
}

CycleFigures cycle(const OverviewData::Snapshot& snapshot) {
  CycleFigures out;
  int64_t top = 0;
  for (const auto& bucket : snapshot.cycle) {
    // The unescaped label is kept beside the escaped one because cycleReadout compares against the
    // bucket's own text.
    out.labels.push_back(text(bucket.label));
    // The chart's axis reads its labels as rich text, where "< 1h" would
    // open a tag and vanish.
    out.axisLabels.push_back(text(bucket.label).toHtmlEscaped());
    out.counts.push_back(static_cast<double>(bucket.count));
    top = std::max(top, bucket.count);
  }
  axis(out, top);
  out.subtitle = text(snapshot.cycleMedianText);
  return out;
}

QVariantList milestones(const OverviewData::Snapshot& snapshot) {
  QVariantList out;
  for (const auto& milestone : snapshot.milestones) {
    // With 3 of 7 done this gives "3/7" and about 0.43. A milestone with no tasks gets 0.0 instead
    // of a division by zero.
    out.push_back(QVariant::fromValue(OverviewMilestone{
        text(milestone.name), digits(milestone.done) + QLatin1Char('/') + digits(milestone.total),
        milestone.total > 0 ? static_cast<double>(milestone.done) / static_cast<double>(milestone.total) : 0.0}));
  }
  return out;
}

TokensWentFigures tokensWent(const OverviewData::Snapshot& snapshot) {
  const int64_t attributed = snapshot.attributedTokens;
  const int64_t unattributed = snapshot.unattributedTokens;
  std::string models;
  // The separator is left out while the text is still empty, so two models read "a, b" with no
  // leading comma.
  for (const auto& model : snapshot.modelMix) models += (models.empty() ? "" : ", ") + model.model;
  TokensWentFigures out;
  out.headline = digits(OverviewFigures::onTasksPercent(attributed, unattributed)) + QStringLiteral("% on tasks");
  out.fraction = OverviewFigures::onTasksFraction(attributed, unattributed);
  out.onTasks = text("On tasks " + UsageFormat::tokens(attributed));
  out.followUp = snapshot.followUpTokens >= 1 ? text("incl. follow-up " + UsageFormat::tokens(snapshot.followUpTokens))
                                              : QString();
  out.unattributed = text("Unattributed " + UsageFormat::tokens(unattributed));
  out.models = text(models);
  out.untracked =
      snapshot.untrackedTokens > 0 ? text("Untracked " + UsageFormat::tokens(snapshot.untrackedTokens)) : QString();
  return out;
}

// Rounds x to the nearest band, with a boundary going to the band on its right. For three labels,
// -0.5 gives index 0, 1.49 gives 1 and 1.5 gives 2, while 2.5 gives 3 and so an empty text.
QString band(const std::vector<std::string>& labels, double x) {
  // NaN would pass both range comparisons below and reach the cast, so it has to be turned away
  // first.
  if (!std::isfinite(x)) return {};
  const double index = std::floor(x + 0.5);
  // The range is tested while the index is still a double, because converting a negative or too
  // large double to size_t is undefined. An empty label list fails here too.
  if (index < 0 || index >= static_cast<double>(labels.size())) return {};
  return text(labels[static_cast<std::size_t>(index)]);
}

QVariant readout(int index, QStringList lines) {
  return QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("lines"), lines}};
}

}  // namespace

OverviewFiguresValue from(const std::optional<OverviewData::Snapshot>& snapshot, const Context& context) {
  OverviewFiguresValue value;
  // Without a snapshot the default value goes back with valid still false.
  if (!snapshot) return value;
  value.valid = true;
  value.kpis = kpiCells(snapshot->kpis);
  value.burnUp = burnUp(*snapshot);
  value.whoClosed = whoClosed(*snapshot, context);
  value.tokens = tokens(*snapshot);
  value.expensive = expensive(*snapshot, context);
  value.cycle = cycle(*snapshot);
  value.milestones = milestones(*snapshot);
  value.tokensWent = tokensWent(*snapshot);
  return value;
}

QString burnDayAt(const OverviewData::Snapshot& snapshot, double x, Timestamp::Date now) {
  if (snapshot.burnUp.empty() || !std::isfinite(x)) return {};
  std::vector<std::string> days;
  days.reserve(snapshot.burnUp.size());
  for (const auto& point : snapshot.burnUp) days.push_back(point.day);
  // One unit of x is one day of 86400 seconds, so 1.5 becomes 129600 seconds, or 36 hours. x is
  // first limited to a million days either way.
  const auto offset = std::chrono::duration_cast<Timestamp::Date::duration>(
      std::chrono::duration<double>(std::clamp(x, -1e6, 1e6) * 86400.0));
  // The offset counts from the first point's day, so x = 0 is that day itself. The search then
  // goes by time and not by list position.
  const auto at = OverviewFigures::day(days.front(), now) + offset;
  const auto index = OverviewFigures::nearestDay(days, at, now);
  return index ? text(days[*index]) : QString();
}

QString tokenDayAt(const OverviewData::Snapshot& snapshot, double x) {
  std::vector<std::string> days;
  for (const auto& day : snapshot.tokensPerDay) days.push_back(day.day);
  return band(days, x);
}

// Returns the bucket's unescaped label, which is the form cycleReadout looks up.
QString bucketAt(const OverviewData::Snapshot& snapshot, double x) {
  std::vector<std::string> labels;
  for (const auto& bucket : snapshot.cycle) labels.push_back(bucket.label);
  return band(labels, x);
}

// The day must be spelled as in the snapshot, as burnDayAt returns it, not as the tooltip shows
// it. The first match wins, and its position becomes the index.
QVariant burnReadout(const OverviewData::Snapshot& snapshot, const QString& day) {
  const std::string wanted = day.toStdString();
  for (std::size_t i = 0; i < snapshot.burnUp.size(); ++i) {
    const auto& point = snapshot.burnUp[i];
    if (point.day != wanted) continue;
    return readout(static_cast<int>(i), {text(OverviewFigures::humanDay(point.day)),
                                         QStringLiteral("Created ") + digits(point.createdTotal),
                                         QStringLiteral("Done ") + digits(point.completedTotal)});
  }
  return {};
}

// Works like burnReadout, but over the token days, so its index belongs to the token chart's
// lists.
QVariant tokenReadout(const OverviewData::Snapshot& snapshot, const QString& day) {
  const std::string wanted = day.toStdString();
  for (std::size_t i = 0; i < snapshot.tokensPerDay.size(); ++i) {
    const auto& entry = snapshot.tokensPerDay[i];
    if (entry.day != wanted) continue;
    return readout(static_cast<int>(i), {text(OverviewFigures::humanDay(entry.day)),
                                         text("On task " + UsageFormat::tokens(entry.onTask)),
                                         text("Unattributed " + UsageFormat::tokens(entry.unattributed))});
  }
  return {};
}

// Matches the plain label; the escaped axis form, such as "&lt; 1h", would find nothing.
QVariant cycleReadout(const OverviewData::Snapshot& snapshot, const QString& label) {
  const std::string wanted = label.toStdString();
  for (std::size_t i = 0; i < snapshot.cycle.size(); ++i) {
    const auto& bucket = snapshot.cycle[i];
    if (bucket.label != wanted) continue;
    return readout(static_cast<int>(i), {text(bucket.label), text(OverviewFigures::taskCount(bucket.count))});
  }
  return {};
}

}  // namespace tarnwick::OverviewMap
