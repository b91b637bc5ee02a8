#include "model/components/ComponentVariants.h"

#include "loading/DisplayText.h"
#include "model/components/BoardPieceTexts.h"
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

QVariantMap criterion(const CriterionVM& criterion) {
  return {{QStringLiteral("id"), q(criterion.id)},
          {QStringLiteral("text"), q(criterion.text)},
          {QStringLiteral("done"), criterion.done},
          {QStringLiteral("checkedByAgent"),
           criterion.checkedByAgent ? QVariant(actor(*criterion.checkedByAgent)) : QVariant::fromValue(nullptr)}};
}

QVariantList properties(const TaskDetailVM& detail) {
  QVariantList out;
  for (const PropertyRow& row : PropertyRows::rows(detail)) {
    out.append(QVariantMap{{QStringLiteral("label"), q(row.label)},
                           {QStringLiteral("kind"), kindText(row.kind)},
                           {QStringLiteral("value"), q(row.value)},
                           {QStringLiteral("actor"), row.actor ? QVariant(actor(*row.actor)) : QVariant::fromValue(nullptr)},
                           {QStringLiteral("tooltip"), q(row.tooltip)}});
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

QVariantMap connectRow(const std::string& id, const ActorRef& rowActor, const std::string& name,
                       const std::string& note, ConnectStep step) {
  const ConnectControl control = ConnectControl::forStep(step);
  return {{QStringLiteral("id"), q(id)},
          {QStringLiteral("actor"), actor(rowActor)},
          {QStringLiteral("name"), q(name)},
          {QStringLiteral("note"), q(note)},
          {QStringLiteral("control"), controlText(control.kind)},
          {QStringLiteral("controlText"), q(control.text)}};
}

}  // namespace tarnwick::ComponentVariants
