#include "model/bridge/TaskDetailMap.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "loading/DisplayText.h"
#include "model/bridge/VariantValues.h"
#include "model/components/ComponentVariants.h"

namespace tarnwick::TaskDetailMap {

using VariantValues::text;

std::string countText(const TaskDetailVM& detail) {
  return std::to_string(detail.doneCount()) + " of " + std::to_string(detail.criteria.size());
}

double fraction(const TaskDetailVM& detail) {
  if (detail.criteria.empty()) return 0;
  return static_cast<double>(detail.doneCount()) / static_cast<double>(detail.criteria.size());
}

std::string tintHex(const TaskDetailVM& detail) {
  if (detail.workingHueHex && !detail.workingHueHex->empty()) return *detail.workingHueHex;
  if (detail.assigned) return detail.assigned->hueHex;
  return {};
}

QVariant from(const std::optional<TaskDetailVM>& detail) {
  if (!detail) return {};
  QVariantList criteria;
  for (const CriterionVM& criterion : detail->criteria) {
    criteria.push_back(QVariantMap{{QStringLiteral("id"), text(criterion.id)},
                                   {QStringLiteral("text"), text(criterion.text)},
                                   {QStringLiteral("done"), criterion.done},
                                   {QStringLiteral("checkedByAgent"), VariantValues::optionalActor(criterion.checkedByAgent)}});
  }
  QStringList files;
  for (const std::string& file : detail->files) files.push_back(text(file));
  QVariantList notes;
  for (const NoteVM& note : detail->notes) {
    notes.push_back(QVariantMap{{QStringLiteral("id"), text(note.id)},
                                {QStringLiteral("actor"), VariantValues::actor(note.actor)},
                                {QStringLiteral("timeText"), text(note.timeText)},
                                {QStringLiteral("body"), text(note.body)}});
  }
  QVariantList history;
  for (const HistoryItemVM& item : detail->history) {
    history.push_back(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(item.id)},
                                  {QStringLiteral("actor"), VariantValues::actor(item.actor)},
                                  {QStringLiteral("actorText"), text(DisplayText::isolated(item.actor.displayName))},
                                  {QStringLiteral("text"), text(item.text)},
                                  {QStringLiteral("timeText"), text(item.timeText)}});
  }
  return QVariantMap{
      {QStringLiteral("key"), text(detail->key)},
      {QStringLiteral("projectName"), text(detail->projectName)},
      {QStringLiteral("projectKey"), text(detail->projectKey)},
      {QStringLiteral("title"), text(detail->title)},
      {QStringLiteral("status"), text(std::string(toText(detail->status)))},
      {QStringLiteral("statusTitle"), text(std::string(displayName(detail->status)))},
      {QStringLiteral("workingHueHex"), text(detail->workingHueHex)},
      {QStringLiteral("startedText"), text(detail->startedText)},
      {QStringLiteral("descriptionMarkdown"), text(detail->descriptionMarkdown)},
      {QStringLiteral("criteria"), criteria},
      {QStringLiteral("doneCount"), detail->doneCount()},
      {QStringLiteral("files"), files},
      {QStringLiteral("notes"), notes},
      {QStringLiteral("priorityLabel"), text(detail->priorityLabel)},
      {QStringLiteral("type"), text(std::string(toText(detail->type)))},
      {QStringLiteral("assigned"), VariantValues::optionalActor(detail->assigned)},
      {QStringLiteral("createdBy"), VariantValues::actor(detail->createdBy)},
      {QStringLiteral("planName"), text(detail->planName)},
      {QStringLiteral("milestoneName"), text(detail->milestoneName)},
      {QStringLiteral("branch"), text(detail->branch)},
      {QStringLiteral("commit"), text(detail->commit)},
      {QStringLiteral("history"), history},
      {QStringLiteral("usage"), VariantValues::usage(detail->usage)},
      {QStringLiteral("hasDescription"), !detail->descriptionMarkdown.empty()},
      {QStringLiteral("countText"), text(countText(*detail))},
      {QStringLiteral("fraction"), fraction(*detail)},
      {QStringLiteral("tintHex"), text(tintHex(*detail))},
      {QStringLiteral("properties"), ComponentVariants::properties(*detail)},
      {QStringLiteral("usageBlock"), detail->usage ? QVariant(ComponentVariants::usage(*detail->usage)) : QVariant()},
  };
}

}  // namespace tarnwick::TaskDetailMap
