#pragma once
// Finding a screen's items by name, as a person would see them.
#include <QQuickItem>
#include <QString>

namespace tarnwick::test {

// The first visible item named `name` below `root` (null when none).
inline QQuickItem* visibleItemNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name && child->isVisible()) return child;
    if (QQuickItem* found = visibleItemNamed(child, name)) return found;
  }
  return nullptr;
}

}  // namespace tarnwick::test
