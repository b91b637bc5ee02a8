#pragma once
// The state and the one action of the quick-add panel: what is added (task
// or bug), to which project, under which title, with which screenshot. The
// panel's QML shows it; saving hands the item to the model and asks for the
// panel to close at once, without waiting for the write.
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "model/AppModel.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick {

class QuickAddForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Quick capture makes one form per panel it shows.")
  // 0 task, 1 bug (AppModel::CreateKind).
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(QString projectID READ projectID WRITE setProjectID NOTIFY projectIDChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  // The model's open projects (keyed list: id, name, keyPrefix), live.
  Q_PROPERTY(tarnwick::KeyedListModel* projects READ projects CONSTANT)
  // Row of projectID in `projects`, -1 when it is not listed.
  Q_PROPERTY(int projectIndex READ projectIndex NOTIFY projectIndexChanged)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY kindChanged)
  // Under the title: no project yet, where a task goes, or nothing (a bug).
  Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
  Q_PROPERTY(bool hasAttachment READ hasAttachment CONSTANT)
  // The screenshot through the panel's image provider; empty without one.
  Q_PROPERTY(QUrl attachmentSource READ attachmentSource CONSTANT)

 public:
  QuickAddForm(AppModel* model, AppModel::CreateKind kind, QString projectID, QImage attachment,
               QUrl attachmentSource, QObject* parent = nullptr);

  int kind() const { return static_cast<int>(kind_); }
  void setKind(int kind);
  QString projectID() const { return projectID_; }
  void setProjectID(const QString& id);
  QString title() const { return title_; }
  void setTitle(const QString& title);
  KeyedListModel* projects() const;
  int projectIndex() const;
  QString placeholder() const;
  QString hint() const;
  bool hasAttachment() const { return !attachment_.isNull(); }
  QUrl attachmentSource() const { return attachmentSource_; }

  // The segment title of a kind: "Task" or "Bug".
  Q_INVOKABLE QString kindTitle(int kind) const;
  // Without a project or with a title that is blank after trimming spaces
  // and tabs, does nothing. Otherwise starts creating the item (then
  // attaching the screenshot as PNG to it) and emits closeRequested at once.
  Q_INVOKABLE void save();
  // Puts the panel away without adding anything (Escape).
  Q_INVOKABLE void cancel();

  // The image as PNG bytes; empty when it cannot be encoded.
  static QByteArray pngData(const QImage& image);

 signals:
  void kindChanged();
  void projectIDChanged();
  void titleChanged();
  void projectIndexChanged();
  void hintChanged();
  void closeRequested();

 private:
  AppModel* model_;
  AppModel::CreateKind kind_;
  QString projectID_;
  QString title_;
  QImage attachment_;
  QUrl attachmentSource_;
};

}  // namespace tarnwick
