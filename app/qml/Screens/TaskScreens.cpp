/*
 * Carries the create sheet's questions from QML to the model and the answers back, turning
 * QVariant and QString into std types on the way in and into maps and lists on the way out.
 * NewTaskForm does the deciding; the code here converts, supplies defaults and picks the variant
 * branch. The object holds no state of its own, so calls may come in any order.
 */
#include "TaskScreens.h"

#include <QKeySequence>
#include <QStringList>

#include "model/design/KeyHint.h"
#include "model/screens/NewTaskForm.h"
#include "data/Enums.h"

namespace tarnwick {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A missing field arrives as an invalid QVariant and is read as empty text; whatever fromText does
// not recognise gives the fallback, so a bad value is replaced silently.
template <class E>
E enumOr(const QVariant& value, E fallback) {
  return fromText<E>(value.toString().toStdString()).value_or(fallback);
}

// `byRaw` picks what a choice carries as its value: the stored text for enum pickers, the number
// for priorities.
QVariantList options(const std::vector<PickerOption>& list, bool byRaw) {
  QVariantList out;
  for (const PickerOption& option : list) {
    out.push_back(QVariantMap{{QStringLiteral("value"), byRaw ? QVariant(qs(option.raw)) : QVariant(option.value)},
                              {QStringLiteral("label"), qs(option.label)}});
  }
  return out;
}

// Shared by newBugKey and bugsHint, so the shortcut and the text that advertises it cannot drift
// apart.
const QKeySequence kNewBugKey(QStringLiteral("Ctrl+Shift+N"));

}  // namespace

TaskScreens::TaskScreens(QObject* parent) : QObject(parent) {}

// The private constructor leaves the engine this factory as its way to make the singleton, which
// the engine then owns.
TaskScreens* TaskScreens::create(QQmlEngine*, QJSEngine*) { return new TaskScreens(); }

QVariant TaskScreens::createRequest(const QString& kind, const QVariantMap& fields) const {
  NewTaskFields form;
  form.title = fields.value(QStringLiteral("title")).toString().toStdString();
  form.description = fields.value(QStringLiteral("description")).toString().toStdString();
  form.criteriaText = fields.value(QStringLiteral("criteriaText")).toString().toStdString();
  form.details = fields.value(QStringLiteral("details")).toString().toStdString();
  // The default 2 covers an absent key only; a value that is present but not a number becomes 0
  // through toInt.
  form.priority = fields.value(QStringLiteral("priority"), 2).toInt();
  form.type = enumOr(fields.value(QStringLiteral("type")), TaskType::feature);
  form.severity = enumOr(fields.value(QStringLiteral("severity")), BugSeverity::medium);
  form.status = enumOr(fields.value(QStringLiteral("status")), TaskStatus::todo);
  // Any kind other than "bug" is treated as a task.
  const auto request =
      NewTaskForm::create(kind == QStringLiteral("bug") ? NewTaskForm::Kind::bug : NewTaskForm::Kind::task, form);
  if (!request) return {};
  if (const auto* bug = std::get_if<NewBugRequest>(&*request)) {
    return QVariantMap{{QStringLiteral("kind"), QStringLiteral("bug")},
                       {QStringLiteral("title"), qs(bug->title)},
                       {QStringLiteral("severity"), qs(std::string(toText(bug->severity)))},
                       {QStringLiteral("details"), qs(bug->details)},
                       {QStringLiteral("priority"), bug->priority}};
  }
  // std::get throws on the wrong alternative, so a third request type would need its own branch
  // above.
  const auto& task = std::get<NewTaskRequest>(*request);
  QStringList criteria;
  for (const std::string& line : task.criteria) criteria.push_back(qs(line));
  return QVariantMap{{QStringLiteral("kind"), QStringLiteral("task")},
                     {QStringLiteral("title"), qs(task.title)},
                     {QStringLiteral("priority"), task.priority},
                     {QStringLiteral("type"), qs(std::string(toText(task.type)))},
                     {QStringLiteral("description"), qs(task.description)},
                     {QStringLiteral("criteria"), criteria},
                     {QStringLiteral("status"), qs(std::string(toText(task.status)))}};
}

QVariantList TaskScreens::priorityOptions() const { return options(NewTaskForm::priorityOptions(), false); }
QVariantList TaskScreens::typeOptions() const { return options(NewTaskForm::typeOptions(), true); }
QVariantList TaskScreens::severityOptions() const { return options(NewTaskForm::severityOptions(), true); }
QVariantList TaskScreens::destinationOptions() const { return options(NewTaskForm::destinationOptions(), true); }

QString TaskScreens::destinationHint(const QString& status) const {
  return qs(NewTaskForm::destinationHint(enumOr(QVariant(status), TaskStatus::todo)));
}

// PortableText spells the keys the same on each platform, "Ctrl+Shift+N", a form QKeySequence can
// parse again; the hint uses KeyHint instead.
QString TaskScreens::newBugKey() const { return kNewBugKey.toString(QKeySequence::PortableText); }

QString TaskScreens::bugsHint() const {
  return QStringLiteral("Agents log bugs with report_bug, or press %1.").arg(KeyHint::text(kNewBugKey));
}

QString TaskScreens::planSubtitle(int doneCount, int totalCount) const {
  return QStringLiteral("%1 of %2 done").arg(doneCount).arg(totalCount);
}

}  // namespace tarnwick
