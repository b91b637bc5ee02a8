#pragma once
// The rows of the list or bugs tab: the loaded board's lane cards after the
// board filter (bugs only for the bugs tab), grouped by status, kept in one
// keyed list model so a refresh animates only what changed.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "model/bridge/CardRowCache.h"
#include "model/bridge/KeyedListModel.h"

// The source is the model by its own type; the meta-object code needs it whole.
Q_MOC_INCLUDE("model/AppModel.h")

namespace tarnwick {

class AppModel;

class TaskListModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(tarnwick::AppModel* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(bool bugsOnly READ bugsOnly WRITE setBugsOnly NOTIFY bugsOnlyChanged)
  // Roles: ListGroups::rowRoles().
  Q_PROPERTY(tarnwick::KeyedListModel* rows READ rows CONSTANT)
  // Rows per group title ("Todo": 3), and the first group's title.
  Q_PROPERTY(QVariantMap groupCounts READ groupCounts NOTIFY groupsChanged)
  Q_PROPERTY(QString firstGroup READ firstGroup NOTIFY groupsChanged)

 public:
  explicit TaskListModel(QObject* parent = nullptr);

  AppModel* source() const;
  void setSource(AppModel* source);
  bool bugsOnly() const { return bugsOnly_; }
  void setBugsOnly(bool on);
  KeyedListModel* rows() { return &rows_; }
  QVariantMap groupCounts() const { return groupCounts_; }
  QString firstGroup() const { return firstGroup_; }

  // Regroups the source's cards into the rows.
  void rebuild();

 signals:
  void sourceChanged();
  void bugsOnlyChanged();
  void groupsChanged();

 private:
  QPointer<AppModel> model_;
  bool bugsOnly_ = false;
  KeyedListModel rows_;
  CardRowCache cardRows_;
  QVariantMap groupCounts_;
  QString firstGroup_;
};

}  // namespace tarnwick
