#include "model/bridge/PlanDetailMap.h"

#include <QVariantList>
#include <QVariantMap>

#include "model/bridge/BoardRows.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick::PlanDetailMap {

using VariantValues::text;

std::string progressText(const PlanDetailVM& detail) {
  return std::to_string(detail.doneCount) + " of " + std::to_string(detail.totalCount) + " tasks";
}

double fraction(const PlanDetailVM& detail) {
  if (detail.totalCount <= 0) return 0;
  return static_cast<double>(detail.doneCount) / static_cast<double>(detail.totalCount);
}

QVariant from(const std::optional<PlanDetailVM>& detail) {
  if (!detail) return {};
  const QList<QByteArray> roles = BoardRows::cardRoles();
  QVariantList tasks;
  for (const TaskCardVM& card : detail->tasks) {
    const KeyedRow row = BoardRows::cardRow(card, 0);
    QVariantMap map{{QStringLiteral("id"), row.id},
                    {QStringLiteral("statusTitle"), text(std::string(displayName(card.status)))},
                    {QStringLiteral("isDone"), card.status == TaskStatus::done}};
    for (int i = 0; i < roles.size() && i < row.values.size(); ++i) map.insert(QString::fromUtf8(roles[i]), row.values[i]);
    tasks.push_back(map);
  }
  QVariantList expensive;
  for (const ExpensiveTaskVM& task : detail->mostExpensive) {
    expensive.push_back(QVariantMap{{QStringLiteral("id"), text(task.id)},
                                    {QStringLiteral("key"), text(task.key)},
                                    {QStringLiteral("title"), text(task.title)},
                                    {QStringLiteral("summary"), text(task.summary)}});
  }
  return QVariantMap{
      {QStringLiteral("id"), text(detail->id)},
      {QStringLiteral("title"), text(detail->title)},
      {QStringLiteral("bodyMarkdown"), text(detail->bodyMarkdown)},
      {QStringLiteral("status"), text(std::string(toText(detail->status)))},
      {QStringLiteral("doneCount"), detail->doneCount},
      {QStringLiteral("totalCount"), detail->totalCount},
      {QStringLiteral("tasks"), tasks},
      {QStringLiteral("usage"), VariantValues::usage(detail->usage)},
      {QStringLiteral("mostExpensive"), expensive},
      {QStringLiteral("progressText"), text(progressText(*detail))},
      {QStringLiteral("fraction"), fraction(*detail)},
  };
}

}  // namespace tarnwick::PlanDetailMap
