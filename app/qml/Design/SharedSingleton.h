#pragma once
// One process-wide instance per design singleton, shared by every QML engine
// (the app's, the quick-add panel's, each test's) and by C++: the shell sets
// the appearance and ambient state on the same objects QML reads. The instance
// is parented to the application and never owned by an engine.
#include <QCoreApplication>
#include <QJSEngine>

class QQmlEngine;

namespace tarnwick {

template <typename T>
class SharedSingleton {
 public:
  // Created on first use, on the GUI thread.
  static T* instance() {
    static T* shared = new T(QCoreApplication::instance());
    return shared;
  }
  // The QML_SINGLETON factory.
  static T* create(QQmlEngine*, QJSEngine*) {
    T* object = instance();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
  }
};

}  // namespace tarnwick
