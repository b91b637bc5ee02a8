#pragma once
// Whether an item's active focus came by keyboard (Tab, Shift+Tab or a
// shortcut), for the plain items that draw a focus ring: Qt Quick's plain
// items do not tell the reason of their focus, the controls do (visualFocus).
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class KeyboardFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The item watched: the one that takes the active focus itself.
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  // True while `target` has the active focus and it came by keyboard.
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

 public:
  explicit KeyboardFocus(QObject* parent = nullptr);

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  bool shown() const { return shown_; }

 signals:
  void targetChanged();
  void shownChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShown(bool shown);

  QPointer<QQuickItem> target_;
  bool shown_ = false;
};

}  // namespace tarnwick
