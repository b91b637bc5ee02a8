/*
 * Gives an item the keyboard focus with a reason that fits the last input. The event filter that
 * start installs keeps one flag, set by a key press and cleared by a mouse, touch or tablet press.
 * give picks the reason from that flag, and renew passes it the item that already holds the focus.
 */
#include "FocusReturn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace tarnwick {

void FocusReturn::start() {
  if (started_) return;
  started_ = true;
  // On the application object the filter sees input for every window.
  QCoreApplication::instance()->installEventFilter(this);
}

QQuickItem* FocusReturn::focusedNear(QQuickItem* anywhere) const {
  if (!anywhere || !anywhere->window()) return nullptr;
  return anywhere->window()->activeFocusItem();
}

bool FocusReturn::give(QQuickItem* item) {
  if (!item || !item->window() || !item->isVisible() || !item->isEnabled()) return false;
  const Qt::FocusReason reason = lastInputWasKey_ ? Qt::TabFocusReason : Qt::OtherFocusReason;
  // A control told of its focus without a reason keeps its mark hidden: it
  // must hear of it again, this time with the reason.
  if (item->hasActiveFocus() && reason != Qt::OtherFocusReason) item->setFocus(false, reason);
  item->forceActiveFocus(reason);
  return item->hasActiveFocus();
}

bool FocusReturn::renew(QQuickItem* anywhere) {
  QQuickItem* item = focusedNear(anywhere);
  // The window's root item is no control, so there is no mark to renew.
  if (!item || item == item->window()->contentItem()) return false;
  return give(item);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      lastInputWasKey_ = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      lastInputWasKey_ = false;
      break;
    default:
      break;
  }
  // The base returns false, so events are only observed and still reach their receiver.
  return QObject::eventFilter(watched, event);
}

}  // namespace tarnwick
