#pragma once
// SIGTERM and SIGINT end the application the normal way: the signal handler
// only writes one byte to a pipe, and the GUI thread reads it and emits
// quitRequested(), so windows close and background work is waited for.
#include <QObject>
#include <QSocketNotifier>

namespace tarnwick {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one instance per process.
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 signals:
  void quitRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarnwick
