#include "model/components/ComponentVariants.h"

#include "loading/DisplayText.h"
#include "model/components/BoardPieceTexts.h"
#include "model/components/CardTexts.h"
#include "model/components/PropertyRows.h"
#include "model/components/UsageLines.h"
#include "loading/DrawnText.h"

namespace tarnwick::ComponentVariants {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QString q(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

QString kindText(PropertyRow::Kind kind) {
  switch (kind) {
    case PropertyRow::Kind::text: return QStringLiteral("text");
    case PropertyRow::Kind::chip: return QStringLiteral("chip");
    case PropertyRow::Kind::actor: return QStringLiteral("actor");
    case PropertyRow::Kind::mono: return QStringLiteral("mono");
  }
  return QStringLiteral("text");
}

QString controlText(ConnectControl::Kind kind) {
  switch (kind) {
    case ConnectControl::Kind::button: return QStringLiteral("button");
    case ConnectControl::Kind::busy: return QStringLiteral("busy");
    case ConnectControl::Kind::done: return QStringLiteral("done");
  }
  return QStringLiteral("button");
}

}  // namespace

QVariantMap actor(const ActorRef& actor) {
  return {{QStringLiteral("id"), q(actor.id)},
          {QStringLiteral("displayName"), q(actor.displayName)},
          {QStringLiteral("initials"), q(actor.initials)},
          {QStringLiteral("hueHex"), q(actor.hueHex)}};
}

namespace {

QVariantMap cardMap(const TaskCardVM& card) {
  return {{QStringLiteral("id"), q(card.id)},
          {QStringLiteral("key"), q(card.key)},
          {QStringLiteral("title"), q(card.title)},
          {QStringLiteral("priorityLabel"), q(card.priorityLabel)},
          {QStringLiteral("isBug"), card.isBug},
          {QStringLiteral("severityLabel"), q(card.severityLabel)},
          {QStringLiteral("showsSeverity"), CardTexts::showsSeverity(card)},
          {QStringLiteral("actor"), actor(card.actor)},
          {QStringLiteral("filesCount"), card.filesCount},
          {QStringLiteral("filesText"), q(CardTexts::filesText(card.filesCount))},
          {QStringLiteral("status"), q(std::string(toText(card.status)))},
          {QStringLiteral("isDone"), card.status == TaskStatus::done},
          {QStringLiteral("isWorking"), card.isWorking},
          {QStringLiteral("workingText"), q(CardTexts::workingLine(card))},
          {QStringLiteral("blocked"), card.blocked},
          {QStringLiteral("usageText"), q(card.usageText)},
          {QStringLiteral("accessibleName"), q(CardTexts::accessibilityLabel(card))},
          {QStringLiteral("accessibleValue"), q(CardTexts::accessibilityValue(card))}};
}

}  // namespace

QVariantMap card(const TaskCardVM& card) {
  const std::string title = DrawnText::title(card.title);
  if (title.size() == card.title.size()) return cardMap(card);
  // Only a title too long to draw pays for the copy.
  TaskCardVM drawn = card;
  drawn.title = title;
  return cardMap(drawn);
}

QVariantMap closed(const ClosedThisWeekVM& closed) {
  QVariantList segments;
  for (const ClosedThisWeekVM::Segment& segment : closed.segments) {
    segments.append(QVariantMap{{QStringLiteral("id"), q(segment.actor.id)},
                                {QStringLiteral("actor"), actor(segment.actor)},
                                {QStringLiteral("count"), segment.count},
                                {QStringLiteral("legend"), q(BoardPieceTexts::legendText(segment))}});
  }
  return {{QStringLiteral("total"), BoardPieceTexts::closedTotal(closed)}, {QStringLiteral("segments"), segments}};
}

QVariantMap activity(const ActivityRowVM& row) {
  return {{QStringLiteral("id"), static_cast<qint64>(row.id)},
          {QStringLiteral("actor"), actor(row.actor)},
          {QStringLiteral("actorText"), q(DisplayText::isolated(row.actor.displayName))},
          {QStringLiteral("text"), q(DrawnText::activity(row.text))},
          {QStringLiteral("timeText"), q(row.timeText)}};
}

QVariantList activities(const std::vector<ActivityRowVM>& rows) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (const ActivityRowVM& row : rows) out.append(activity(row));
  return out;
}

DetailCriterion criterion(const CriterionVM& criterion) {
  DetailCriterion row;
  row.id = q(criterion.id);
  row.text = q(criterion.text);
  row.done = criterion.done;
  if (criterion.checkedByAgent) row.checkedByAgent = QVariant::fromValue(ActorValue(*criterion.checkedByAgent));
  return row;
}

QVariantList properties(const TaskDetailVM& detail) {
  QVariantList out;
  for (const PropertyRow& row : PropertyRows::rows(detail)) {
    out.append(QVariant::fromValue(PropertyRowValue{q(row.label), kindText(row.kind), q(row.value),
                                                    row.actor ? ActorValue(*row.actor) : ActorValue(), q(row.tooltip)}));
  }
  return out;
}

QVariantMap usage(const UsageTotals& usage) {
  QVariantList lines;
  for (const UsageLine& line : UsageLines::lines(usage)) {
    lines.append(QVariantMap{{QStringLiteral("id"), q(line.id)},
                             {QStringLiteral("label"), q(line.label)},
                             {QStringLiteral("tokensText"), q(line.tokensText)},
                             {QStringLiteral("costText"), q(line.costText)},
                             {QStringLiteral("fill"), UsageLines::costFillWidth(line.fraction)}});
  }
  const std::optional<std::string> cost = UsageLines::costHeadline(usage);
  return {{QStringLiteral("tokens"), q(UsageLines::tokensHeadline(usage))},
          {QStringLiteral("cost"), q(cost)},
          {QStringLiteral("hasCost"), cost.has_value()},
          {QStringLiteral("lines"), lines},
          {QStringLiteral("followUpNote"), q(UsageLines::followUpNote(usage))},
          {QStringLiteral("modelsNote"), q(UsageLines::modelsNote(usage))},
          {QStringLiteral("unpricedNote"), q(UsageLines::unpricedNote(usage))}};
}

ConnectRowValue connectRow(const std::string& id, const ActorRef& rowActor, const std::string& name,
                           const std::string& note, ConnectStep step) {
  const ConnectControl control = ConnectControl::forStep(step);
  return {q(id), ActorValue(rowActor), q(name), q(note), controlText(control.kind), q(control.text)};
}

}  // namespace tarnwick::ComponentVariants
