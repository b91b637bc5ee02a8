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

QVariantMap cell(const QString& value, const char* label, const std::string& note) {
  return {{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf8(label)},
          {QStringLiteral("note"), text(note)}};
}

QVariantList kpiCells(const OverviewData::KPIs& kpis) {
  return {cell(digits(kpis.openNow), "Open now", " "),
          cell(digits(kpis.completed), "Completed", OverviewFigures::deltaNote(kpis.completedDelta)),
          cell(digits(kpis.openBugs), "Open bugs", " "),
          cell(text(UsageFormat::tokens(kpis.tokens)), "Tokens", " "),
          cell(text(UsageFormat::cost(kpis.usd)), "API-equivalent cost", " ")};
}

QVariantMap axis(int64_t maxValue) {
  const OverviewFigures::AxisSteps steps = OverviewFigures::niceAxis(maxValue);
  return {{QStringLiteral("yMax"), static_cast<double>(steps.max)},
          {QStringLiteral("yStep"), static_cast<double>(steps.step)}};
}

template <typename Label>
QVariantList ticks(const std::vector<int>& indices, Label label) {
  QVariantList out;
  for (int index : indices) {
    out.push_back(QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("label"), text(label(index))}});
  }
  return out;
}

QVariantMap burnUp(const OverviewData::Snapshot& snapshot) {
  const auto& points = snapshot.burnUp;
  QStringList days;
  QVariantList created;
  QVariantList completed;
  days.reserve(static_cast<qsizetype>(points.size()));
  created.reserve(static_cast<qsizetype>(points.size()));
  completed.reserve(static_cast<qsizetype>(points.size()));
  int64_t top = 0;
  for (const auto& point : points) {
    days.push_back(text(point.day));
    created.push_back(static_cast<double>(point.createdTotal));
    completed.push_back(static_cast<double>(point.completedTotal));
    top = std::max({top, point.createdTotal, point.completedTotal});
  }
  QVariantMap out = axis(top);
  out.insert({{QStringLiteral("title"), text(snapshot.burnUpTitle)},
              {QStringLiteral("days"), days},
              {QStringLiteral("created"), created},
              {QStringLiteral("completed"), completed},
              {QStringLiteral("ticks"), ticks(OverviewFigures::burnUpTicks(points.size()),
                                              [&](int i) { return OverviewFigures::localDayLabel(points[i].day); })},
              {QStringLiteral("endCreated"), points.empty() ? QString() : digits(points.back().createdTotal)},
              {QStringLiteral("endCompleted"), points.empty() ? QString() : digits(points.back().completedTotal)}});
  return out;
}

QVariantMap whoClosed(const OverviewData::Snapshot& snapshot, const Context& context) {
  static const ActorDirectory nobody({}, ActorRef{});
  const ActorDirectory& directory = context.directory ? *context.directory : nobody;
  QVariantList rows;
  for (const auto& share : snapshot.whoClosed) {
    const ActorRef actor = directory.actor(share.actor);
    rows.push_back(QVariantMap{{QStringLiteral("actorId"), text(share.actor)},
                               {QStringLiteral("actor"), VariantValues::actor(actor)},
                               {QStringLiteral("count"), digits(share.count)},
                               {QStringLiteral("fraction"), share.fraction}});
  }
  return {{QStringLiteral("subtitle"), text(snapshot.agentShareText)}, {QStringLiteral("rows"), rows}};
}

QVariantMap tokens(const OverviewData::Snapshot& snapshot) {
  const auto& days = snapshot.tokensPerDay;
  QStringList names;
  QVariantList onTask;
  QVariantList unattributed;
  names.reserve(static_cast<qsizetype>(days.size()));
  onTask.reserve(static_cast<qsizetype>(days.size()));
  unattributed.reserve(static_cast<qsizetype>(days.size()));
  int64_t top = 0;
  for (const auto& day : days) {
    names.push_back(text(day.day));
    onTask.push_back(static_cast<double>(day.onTask));
    unattributed.push_back(static_cast<double>(day.unattributed));
    top = std::max(top, day.total());
  }
  const OverviewFigures::AxisSteps steps = OverviewFigures::niceAxis(top);
  QVariantList yTicks;
  for (int64_t value : steps.values) {
    yTicks.push_back(QVariantMap{{QStringLiteral("value"), static_cast<double>(value)},
                                 {QStringLiteral("label"), text(UsageFormat::tokens(value))}});
  }
  return {{QStringLiteral("days"), names},
          {QStringLiteral("onTask"), onTask},
          {QStringLiteral("unattributed"), unattributed},
          {QStringLiteral("ticks"), ticks(OverviewFigures::tokenTicks(days.size()),
                                          [&](int i) { return OverviewFigures::humanDay(days[i].day); })},
          {QStringLiteral("yMax"), static_cast<double>(steps.max)},
          {QStringLiteral("yStep"), static_cast<double>(steps.step)},
          {QStringLiteral("yTicks"), yTicks}};
}

QVariantMap expensive(const OverviewData::Snapshot& snapshot, const Context& context) {
  int64_t scale = 1;
  bool showsCost = false;
  for (const auto& task : snapshot.expensive) {
    scale = std::max(scale, task.tokens);
    showsCost = showsCost || task.usd > 0;
  }
  QVariantList rows;
  for (const auto& task : snapshot.expensive) {
    const auto bar = OverviewFigures::expensiveBar(task.tokens, task.followUpTokens, scale);
    rows.push_back(QVariantMap{
        {QStringLiteral("taskId"), text(task.taskId)},
        {QStringLiteral("key"), text(context.keyPrefix + "-" + task.key)},
        {QStringLiteral("title"), text(task.title)},
        {QStringLiteral("tokens"), text(UsageFormat::tokens(task.tokens))},
        {QStringLiteral("cost"), task.usd > 0 ? text(UsageFormat::cost(task.usd)) : QStringLiteral("\u2014")},
        {QStringLiteral("firstWidth"), bar.first},
        {QStringLiteral("followUpWidth"), bar.followUp}});
  }
  return {{QStringLiteral("showsCost"), showsCost}, {QStringLiteral("rows"), rows}};
}

QVariantMap cycle(const OverviewData::Snapshot& snapshot) {
  QStringList labels;
  QStringList axisLabels;
  QVariantList counts;
  int64_t top = 0;
  for (const auto& bucket : snapshot.cycle) {
    labels.push_back(text(bucket.label));
    // The chart's axis reads its labels as rich text, where "< 1h" would
    // open a tag and vanish.
    axisLabels.push_back(text(bucket.label).toHtmlEscaped());
    counts.push_back(static_cast<double>(bucket.count));
    top = std::max(top, bucket.count);
  }
  QVariantMap out = axis(top);
  out.insert({{QStringLiteral("subtitle"), text(snapshot.cycleMedianText)},
              {QStringLiteral("labels"), labels},
              {QStringLiteral("axisLabels"), axisLabels},
              {QStringLiteral("counts"), counts}});
  return out;
}

QVariantList milestones(const OverviewData::Snapshot& snapshot) {
  QVariantList out;
  for (const auto& milestone : snapshot.milestones) {
    out.push_back(QVariantMap{
        {QStringLiteral("name"), text(milestone.name)},
        {QStringLiteral("count"), digits(milestone.done) + QLatin1Char('/') + digits(milestone.total)},
        {QStringLiteral("fraction"), milestone.total > 0 ? static_cast<double>(milestone.done) /
                                                               static_cast<double>(milestone.total)
                                                         : 0.0}});
  }
  return out;
}

QVariantMap tokensWent(const OverviewData::Snapshot& snapshot) {
  const int64_t attributed = snapshot.attributedTokens;
  const int64_t unattributed = snapshot.unattributedTokens;
  std::string models;
  for (const auto& model : snapshot.modelMix) models += (models.empty() ? "" : ", ") + model.model;
  return {
      {QStringLiteral("headline"),
       digits(OverviewFigures::onTasksPercent(attributed, unattributed)) + QStringLiteral("% on tasks")},
      {QStringLiteral("fraction"), OverviewFigures::onTasksFraction(attributed, unattributed)},
      {QStringLiteral("onTasks"), text("On tasks " + UsageFormat::tokens(attributed))},
      {QStringLiteral("followUp"), snapshot.followUpTokens >= 1
                                       ? text("incl. follow-up " + UsageFormat::tokens(snapshot.followUpTokens))
                                       : QString()},
      {QStringLiteral("unattributed"), text("Unattributed " + UsageFormat::tokens(unattributed))},
      {QStringLiteral("models"), text(models)},
      {QStringLiteral("untracked"), snapshot.untrackedTokens > 0
                                        ? text("Untracked " + UsageFormat::tokens(snapshot.untrackedTokens))
                                        : QString()}};
}

QString band(const std::vector<std::string>& labels, double x) {
  if (!std::isfinite(x)) return {};
  const double index = std::floor(x + 0.5);
  if (index < 0 || index >= static_cast<double>(labels.size())) return {};
  return text(labels[static_cast<std::size_t>(index)]);
}

QVariant readout(int index, QStringList lines) {
  return QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("lines"), lines}};
}

}  // namespace

QVariant from(const std::optional<OverviewData::Snapshot>& snapshot, const Context& context) {
  if (!snapshot) return {};
  return QVariantMap{{QStringLiteral("kpis"), kpiCells(snapshot->kpis)},
                     {QStringLiteral("burnUp"), burnUp(*snapshot)},
                     {QStringLiteral("whoClosed"), whoClosed(*snapshot, context)},
                     {QStringLiteral("tokens"), tokens(*snapshot)},
                     {QStringLiteral("expensive"), expensive(*snapshot, context)},
                     {QStringLiteral("cycle"), cycle(*snapshot)},
                     {QStringLiteral("milestones"), milestones(*snapshot)},
                     {QStringLiteral("tokensWent"), tokensWent(*snapshot)}};
}

QString burnDayAt(const OverviewData::Snapshot& snapshot, double x, Timestamp::Date now) {
  if (snapshot.burnUp.empty() || !std::isfinite(x)) return {};
  std::vector<std::string> days;
  days.reserve(snapshot.burnUp.size());
  for (const auto& point : snapshot.burnUp) days.push_back(point.day);
  const auto offset = std::chrono::duration_cast<Timestamp::Date::duration>(
      std::chrono::duration<double>(std::clamp(x, -1e6, 1e6) * 86400.0));
  const auto at = OverviewFigures::day(days.front(), now) + offset;
  const auto index = OverviewFigures::nearestDay(days, at, now);
  return index ? text(days[*index]) : QString();
}

QString tokenDayAt(const OverviewData::Snapshot& snapshot, double x) {
  std::vector<std::string> days;
  for (const auto& day : snapshot.tokensPerDay) days.push_back(day.day);
  return band(days, x);
}

QString bucketAt(const OverviewData::Snapshot& snapshot, double x) {
  std::vector<std::string> labels;
  for (const auto& bucket : snapshot.cycle) labels.push_back(bucket.label);
  return band(labels, x);
}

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
