/*
 * Decides whether a target item's focus mark is shown, by filtering that item's events. Focus that
 * arrives by Tab, Backtab or a shortcut shows it; other reasons, losing the focus or a mouse press
 * hide it.
 */
#include "KeyboardFocus.h"

#include <QFocusEvent>

namespace tarnwick {

KeyboardFocus::KeyboardFocus(QObject* parent) : QObject(parent) {}

void KeyboardFocus::setTarget(QQuickItem* target) {
  if (target_ == target) return;
  if (target_) target_->removeEventFilter(this);
  target_ = target;
  if (target_) target_->installEventFilter(this);
  // A new target starts unmarked even if it already has the focus; its next FocusIn decides.
  setShown(false);
  emit targetChanged();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      setShown(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
    } else if (event->type() == QEvent::FocusOut) {
      setShown(false);
    } else if (event->type() == QEvent::MouseButtonPress) {
      // A click hides the mark as a control's visualFocus does.
      setShown(false);
    }
  }
  return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setShown(bool shown) {
  // Signals go out only on a real change.
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

}  // namespace tarnwick
