#pragma once
// Where the keys go when a sheet, a dialog or the palette closes: back to the
// control that had them when it opened, with that control's focus mark shown
// at once when the person was working with the keys (the last input was a
// key), and without it after a click. Qt's own return after a popup gives the
// focus without a reason, so a control drew no mark until the next Tab.
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

namespace tarnwick {

class FocusReturn : public QObject, public SharedSingleton<FocusReturn> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Starts following the person's input (keys or pointer); a popup calls it
  // when it is made, long before it first closes. Once is enough.
  Q_INVOKABLE void start();
  // The item that has the active focus in `anywhere`'s window now, or null.
  Q_INVOKABLE QQuickItem* focusedNear(QQuickItem* anywhere) const;
  // Gives `item` the active focus back, as if by Tab when the last input was
  // a key (its mark shows), else as by a click. False, and nothing done, when
  // the item is gone, hidden or disabled.
  Q_INVOKABLE bool give(QQuickItem* item);
  // Gives the active focus of `anywhere`'s window again to the item that
  // holds it, with the reason `give` uses: for a focus Qt handed back itself.
  Q_INVOKABLE bool renew(QQuickItem* anywhere);

  bool lastInputWasKey() const { return lastInputWasKey_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SharedSingleton<FocusReturn>;
  explicit FocusReturn(QObject* parent) : QObject(parent) {}

  bool started_ = false;
  bool lastInputWasKey_ = false;
};

}  // namespace tarnwick
