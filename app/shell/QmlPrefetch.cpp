#include "shell/QmlPrefetch.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace tarnwick {

QmlPrefetch::QmlPrefetch(QQmlEngine* engine, const QList<QUrl>& files) {
  components_.reserve(files.size());
  // Owned by the engine too, so an engine that goes first takes them along.
  for (const QUrl& file : files) components_.append(new QQmlComponent(engine, file, QQmlComponent::Asynchronous, engine));
}

QmlPrefetch::~QmlPrefetch() {
  // The engine's cache keeps the compiled files; the components only kept
  // them alive while they loaded.
  for (const QPointer<QQmlComponent>& component : components_) delete component.data();
}

int QmlPrefetch::finished() const {
  int count = 0;
  for (const QPointer<QQmlComponent>& component : components_) {
    if (component && (component->isReady() || component->isError())) ++count;
  }
  return count;
}

}  // namespace tarnwick
