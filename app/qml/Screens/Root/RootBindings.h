#pragma once
// What the root view reads besides the model's own properties: the detail
// column's route, whether the inspector shows, the banner, and the filter
// menu's lists. Each is computed by RootRules from the model's state and
// re-announced whenever a state it depends on changes.
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class AppModel;

class RootBindings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application hands its windows the one set of root bindings.")
  // The tab control's items, in toolbar order; each is also its title.
  Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
  Q_PROPERTY(bool taskOpen READ taskOpen NOTIFY changed)
  Q_PROPERTY(QString detailRoute READ detailRoute NOTIFY changed)
  // Writing sets the model's inspectorVisible.
  Q_PROPERTY(bool inspectorShown READ inspectorShown WRITE setInspectorShown NOTIFY changed)
  Q_PROPERTY(QString banner READ banner NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
  Q_PROPERTY(QStringList availableTags READ availableTags NOTIFY boardChanged)
  Q_PROPERTY(QStringList availableMilestones READ availableMilestones NOTIFY boardChanged)

 public:
  explicit RootBindings(AppModel* model, QObject* parent = nullptr);

  QStringList tabs() const;
  bool taskOpen() const;
  QString detailRoute() const;
  bool inspectorShown() const;
  void setInspectorShown(bool shown);
  QString banner() const;
  QString bannerText() const;
  QStringList availableTags() const;
  QStringList availableMilestones() const;

 signals:
  void changed();
  void boardChanged();

 private:
  std::optional<std::string> shownNotice() const;

  QPointer<AppModel> model_;
};

}  // namespace tarnwick
