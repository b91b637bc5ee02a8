#pragma once
// Small helpers of the shared controls for QML: key hints (the one function
// every hint goes through), the platform's standard keys, a path chip's short
// path, a progress fill, the avatar shape.
#include <QKeySequence>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

namespace tarnwick {

class Ui : public QObject, public SharedSingleton<Ui> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The platform's own keys of Quit, Undo and Redo: QKeySequence::StandardKey
  // values, which an Action's shortcut takes with every binding they have.
  Q_PROPERTY(int quitKey READ quitKey CONSTANT)
  Q_PROPERTY(int undoKey READ undoKey CONSTANT)
  Q_PROPERTY(int redoKey READ redoKey CONSTANT)

 public:
  int quitKey() const { return QKeySequence::Quit; }
  int undoKey() const { return QKeySequence::Undo; }
  int redoKey() const { return QKeySequence::Redo; }

  // The hint of a key binding: `binding` is a portable key text ("Ctrl+N"),
  // or a QKeySequence::StandardKey value (its first binding). Empty for an
  // empty or unknown binding.
  Q_INVOKABLE QString keyHint(const QVariant& binding) const;
  Q_INVOKABLE QString shortPath(const QString& path) const;
  Q_INVOKABLE qreal progressFill(qreal width, qreal fraction) const;
  Q_INVOKABLE bool avatarIsTile(qreal size) const;
  // A menu entry's text made from stored text (a tag, a milestone, a name):
  // every "&" doubled, so no letter of it becomes the entry's key ("R&D"
  // would otherwise answer Alt+D while the menu is open).
  Q_INVOKABLE QString menuText(const QString& label) const;
  // What an entry shows for its text: a doubled "&" as one.
  Q_INVOKABLE QString menuLabel(const QString& text) const;

 private:
  friend class SharedSingleton<Ui>;
  explicit Ui(QObject* parent);
};

}  // namespace tarnwick
