/*
 * Holds the state of the quick-add form and turns it into a new task or bug. The setters ignore
 * unchanged values and also announce the answers computed from what they changed. save() starts
 * the creation and asks to close without waiting for the result, so the remaining work must not
 * depend on the form.
 */
#include "QuickAddForm.h"

#include <QBuffer>

#include "model/bridge/KeyedListModel.h"
#include "model/ProjectEdits.h"
#include "model/MenuLists.h"
#include "model/TaskCreation.h"

namespace tarnwick {

namespace {

// Line breaks are not trimmed: a title is one line anyway.
QString trimmedSpacesAndTabs(const QString& text) {
  // Text of blanks alone ends with start equal to end and gives an empty string.
  qsizetype start = 0;
  qsizetype end = text.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

}  // namespace

QuickAddForm::QuickAddForm(AppModel* model, AppModel::CreateKind kind, QString projectID, QImage attachment,
                           QUrl attachmentSource, QObject* parent)
    : QObject(parent),
      model_(model),
      kind_(kind),
      projectID_(std::move(projectID)),
      attachment_(std::move(attachment)),
      attachmentSource_(std::move(attachmentSource)) {
  // `model` must not be null, as it is used at once. The index and the hint are computed from the
  // menu's projects, so a change there has to be announced here.
  connect(&model_->menus(), &MenuLists::projectsChanged, this, [this] {
    emit projectIndexChanged();
    emit hintChanged();
  });
}

void QuickAddForm::setKind(int kind) {
  // Any number other than the bug kind's counts as a task.
  const auto next = kind == static_cast<int>(AppModel::CreateKind::bug) ? AppModel::CreateKind::bug
                                                                         : AppModel::CreateKind::task;
  if (next == kind_) return;
  kind_ = next;
  emit kindChanged();
  emit hintChanged();
}

void QuickAddForm::setProjectID(const QString& id) {
  if (id == projectID_) return;
  projectID_ = id;
  emit projectIDChanged();
  emit projectIndexChanged();
}

void QuickAddForm::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit titleChanged();
}

KeyedListModel* QuickAddForm::projects() const { return model_->menuProjectsModel(); }

int QuickAddForm::projectIndex() const {
  const std::string id = projectID_.toStdString();
  const auto& rows = model_->menus().projects();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id == id) return static_cast<int>(i);
  }
  // Reached for an empty id and for a project that is not in the menu.
  return -1;
}

QString QuickAddForm::placeholder() const {
  return kind_ == AppModel::CreateKind::bug ? QStringLiteral("Bug title") : QStringLiteral("Task title");
}

QString QuickAddForm::hint() const {
  // Tested before the kind, so a missing project is reported for bugs as well.
  if (model_->menus().projects().empty()) return QStringLiteral("Create a project in Tarnwick first.");
  if (kind_ == AppModel::CreateKind::task) return QStringLiteral("Parked in Backlog");
  return QString();
}

QString QuickAddForm::kindTitle(int kind) const {
  return kind == static_cast<int>(AppModel::CreateKind::bug) ? QStringLiteral("Bug") : QStringLiteral("Task");
}

QByteArray QuickAddForm::pngData(const QImage& image) {
  QByteArray bytes;
  if (image.isNull()) return bytes;
  QBuffer buffer(&bytes);
  // A failed save may leave part of an image in `bytes`, so a new empty array is returned instead.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return QByteArray();
  return bytes;
}

void QuickAddForm::save() {
  if (projectID_.isEmpty()) return;
  // Trimming serves this test only; the title is passed on as typed. Both early returns leave the
  // form open.
  if (trimmedSpacesAndTabs(title_).isEmpty()) return;
  const QByteArray png = pngData(attachment_);
  // The continuation captures this pointer and the PNG bytes instead of `this`, since the form may
  // be gone when the creation finishes.
  AppModel* model = model_;
  const TaskCreation::Kind kind =
      kind_ == AppModel::CreateKind::bug ? TaskCreation::Kind::bug : TaskCreation::Kind::task;
  model->creation()
      .quickCreate(projectID_.toStdString(), kind, title_.toStdString())
      .then(model, [model, png](std::optional<std::string> id) {
        // The image needs the new task's id, so it is attached only once creation has given one.
        if (id && !png.isEmpty()) model->creation().attachImage(png, *id);
      });
  emit closeRequested();
}

void QuickAddForm::cancel() { emit closeRequested(); }

}  // namespace tarnwick
