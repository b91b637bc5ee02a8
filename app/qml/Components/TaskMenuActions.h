#pragma once
// What a task's context menu asks for. The menu only emits these signals; the
// window connects one instance to the model and hands it to the screens,
// which pass it on to every TaskContextMenu. `copyKey` carries the task key
// (TW-45), every other signal the task id.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class TaskMenuActions : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit TaskMenuActions(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void open(const QString& taskId);
  // `status` is the stored text of a board column's status: "todo",
  // "in_progress", "in_review" or "done".
  void move(const QString& taskId, const QString& status);
  void setPriority(const QString& taskId, int priority);
  void copyKey(const QString& key);
  void copyPrompt(const QString& taskId);
  void archive(const QString& taskId);
  // `delete` is a keyword in C++ and in JavaScript.
  void deleteTask(const QString& taskId);
};

}  // namespace tarnwick
