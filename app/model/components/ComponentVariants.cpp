/*
 * Maps the components' view models to the typed values and maps that QML reads. Counting, wording
 * and row selection are left to BoardPieceTexts, PropertyRows, UsageLines and ConnectControl; the
 * code here calls them, converts their strings with q() and wraps list entries as QVariants. Lists
 * keep the order of their source. Nothing is cached, so a changed view model needs a new call.
 */
#include "model/components/ComponentVariants.h"

#include "loading/DisplayText.h"
#include "model/components/BoardPieceTexts.h"
#include "model/components/PropertyRows.h"
#include "model/components/UsageLines.h"
#include "loading/DrawnText.h"

namespace tarnwick::ComponentVariants {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Folds an absent text into an empty one, so a caller that must tell the two apart needs a
// separate flag, as hasCost does in usage().
QString q(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

// QML compares these strings, so they are a contract with the components. Without a default case,
// compiler warnings can point out a kind that has no text yet; the last return covers values
// outside the enumeration.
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

ClosedBarValue closed(const ClosedThisWeekVM& closed) {
  ClosedBarValue bar;
  // A default ClosedBarValue stands for no board, so the flag is set even when there are no
  // segments; that is how an empty week differs from a missing board.
  bar.valid = true;
  bar.total = BoardPieceTexts::closedTotal(closed);
  for (const ClosedThisWeekVM::Segment& segment : closed.segments) {
    bar.segments.append(QVariant::fromValue(ClosedBarSegmentValue{q(segment.actor.id), ActorValue(segment.actor),
                                                                  segment.count,
                                                                  q(BoardPieceTexts::legendText(segment))}));
  }
  return bar;
}

// The actor map keeps the plain name, while actorText carries it isolated, so that a name in
// another writing direction does not reorder the text around it.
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
  // Assigned only when an agent checked the criterion; otherwise the field keeps its default.
  if (criterion.checkedByAgent) row.checkedByAgent = QVariant::fromValue(ActorValue(*criterion.checkedByAgent));
  return row;
}

QVariantList properties(const TaskDetailVM& detail) {
  QVariantList out;
  for (const PropertyRow& row : PropertyRows::rows(detail)) {
    // The values are matched to members by position, and several neighbours are QStrings, so a
    // swapped pair would still compile. Rows without an actor get a default ActorValue.
    out.append(QVariant::fromValue(PropertyRowValue{q(row.label), kindText(row.kind), q(row.value),
                                                    row.actor ? ActorValue(*row.actor) : ActorValue(), q(row.tooltip)}));
  }
  return out;
}

UsageBlockValue usage(const UsageTotals& usage) {
  UsageBlockValue block;
  for (const UsageLine& line : UsageLines::lines(usage)) {
    block.lines.append(QVariant::fromValue(UsageLineValue{q(line.id), q(line.label), q(line.tokensText),
                                                          q(line.costText), UsageLines::costFillWidth(line.fraction)}));
  }
  // Kept in a variable because both the text and hasCost come from it, so they cannot disagree.
  const std::optional<std::string> cost = UsageLines::costHeadline(usage);
  block.tokens = q(UsageLines::tokensHeadline(usage));
  block.cost = q(cost);
  block.hasCost = cost.has_value();
  block.followUpNote = q(UsageLines::followUpNote(usage));
  block.modelsNote = q(UsageLines::modelsNote(usage));
  block.unpricedNote = q(UsageLines::unpricedNote(usage));
  return block;
}

ConnectRowValue connectRow(const std::string& id, const ActorRef& rowActor, const std::string& name,
                           const std::string& note, ConnectStep step) {
  const ConnectControl control = ConnectControl::forStep(step);
  // The control's kind alone does not identify the step: idle, repair and failed all give "button"
  // and differ only in controlText.
  return {q(id), ActorValue(rowActor), q(name), q(note), controlText(control.kind), q(control.text)};
}

}  // namespace tarnwick::ComponentVariants
