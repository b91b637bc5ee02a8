#include "model/bridge/OverviewMap.h"

#include <QVariantList>
#include <QVariantMap>

#include "model/bridge/VariantValues.h"

namespace tarnwick::OverviewMap {

using VariantValues::text;

namespace {

QVariant number(int64_t value) { return QVariant::fromValue<qint64>(value); }

}  // namespace

QVariant from(const std::optional<OverviewData::Snapshot>& snapshot) {
  if (!snapshot) return {};
  const OverviewData::KPIs& kpis = snapshot->kpis;
  QVariantMap kpiMap{{QStringLiteral("openNow"), number(kpis.openNow)},
                     {QStringLiteral("completed"), number(kpis.completed)},
                     {QStringLiteral("completedPrevious"), number(kpis.completedPrevious)},
                     {QStringLiteral("openBugs"), number(kpis.openBugs)},
                     {QStringLiteral("tokens"), number(kpis.tokens)},
                     {QStringLiteral("usd"), kpis.usd},
                     {QStringLiteral("completedDelta"), kpis.completedDelta ? number(*kpis.completedDelta) : QVariant()}};
  QVariantList burnUp;
  for (const auto& point : snapshot->burnUp) {
    burnUp.push_back(QVariantMap{{QStringLiteral("day"), text(point.day)},
                                 {QStringLiteral("createdTotal"), number(point.createdTotal)},
                                 {QStringLiteral("completedTotal"), number(point.completedTotal)},
                                 {QStringLiteral("open"), number(point.open())}});
  }
  QVariantList whoClosed;
  for (const auto& share : snapshot->whoClosed) {
    whoClosed.push_back(QVariantMap{{QStringLiteral("actor"), text(share.actor)},
                                    {QStringLiteral("count"), number(share.count)},
                                    {QStringLiteral("fraction"), share.fraction}});
  }
  QVariantList tokensPerDay;
  for (const auto& day : snapshot->tokensPerDay) {
    tokensPerDay.push_back(QVariantMap{{QStringLiteral("day"), text(day.day)},
                                       {QStringLiteral("onTask"), number(day.onTask)},
                                       {QStringLiteral("unattributed"), number(day.unattributed)},
                                       {QStringLiteral("total"), number(day.total())},
                                       {QStringLiteral("usd"), day.usd}});
  }
  QVariantList expensive;
  for (const auto& task : snapshot->expensive) {
    expensive.push_back(QVariantMap{{QStringLiteral("taskId"), text(task.taskId)},
                                    {QStringLiteral("key"), text(task.key)},
                                    {QStringLiteral("title"), text(task.title)},
                                    {QStringLiteral("tokens"), number(task.tokens)},
                                    {QStringLiteral("usd"), task.usd},
                                    {QStringLiteral("followUpTokens"), number(task.followUpTokens)}});
  }
  QVariantList cycle;
  for (const auto& bucket : snapshot->cycle) {
    cycle.push_back(QVariantMap{{QStringLiteral("label"), text(bucket.label)},
                                {QStringLiteral("count"), number(bucket.count)},
                                {QStringLiteral("withinDay"), bucket.withinDay}});
  }
  QVariantList milestones;
  for (const auto& milestone : snapshot->milestones) {
    milestones.push_back(QVariantMap{{QStringLiteral("name"), text(milestone.name)},
                                     {QStringLiteral("done"), number(milestone.done)},
                                     {QStringLiteral("total"), number(milestone.total)}});
  }
  QVariantList modelMix;
  for (const auto& model : snapshot->modelMix) {
    modelMix.push_back(
        QVariantMap{{QStringLiteral("model"), text(model.model)}, {QStringLiteral("tokens"), number(model.tokens)}});
  }
  return QVariantMap{
      {QStringLiteral("kpis"), kpiMap},
      {QStringLiteral("burnUp"), burnUp},
      {QStringLiteral("burnUpTitle"), text(snapshot->burnUpTitle)},
      {QStringLiteral("whoClosed"), whoClosed},
      {QStringLiteral("agentShareText"), text(snapshot->agentShareText)},
      {QStringLiteral("tokensPerDay"), tokensPerDay},
      {QStringLiteral("expensive"), expensive},
      {QStringLiteral("cycle"), cycle},
      {QStringLiteral("cycleMedianText"), text(snapshot->cycleMedianText)},
      {QStringLiteral("milestones"), milestones},
      {QStringLiteral("attributedTokens"), number(snapshot->attributedTokens)},
      {QStringLiteral("followUpTokens"), number(snapshot->followUpTokens)},
      {QStringLiteral("unattributedTokens"), number(snapshot->unattributedTokens)},
      {QStringLiteral("untrackedTokens"), number(snapshot->untrackedTokens)},
      {QStringLiteral("trackedTokens"), number(snapshot->trackedTokens())},
      {QStringLiteral("totalTokens"), number(snapshot->totalTokens())},
      {QStringLiteral("attributedFraction"), snapshot->attributedFraction()},
      {QStringLiteral("modelMix"), modelMix},
  };
}

}  // namespace tarnwick::OverviewMap
