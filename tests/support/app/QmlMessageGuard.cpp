/*
 * A Qt message handler sorts out QML's warnings and errors, and a GoogleTest listener turns those
 * left over into a failure at the test's end. Both work on one shared log, whose mutex guards the
 * recorded messages, the list of live allowances and each allowance's seen_, since messages can
 * come from any thread. An allowance enters itself in the log when built and leaves it when
 * destroyed. Every message is still passed on for printing, whether recorded, allowed or not
 * QML's.
 */
#include "support/app/QmlMessageGuard.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <QtGlobal>
#include <gtest/gtest.h>

namespace tarnwick::test {

struct QmlMessageLog {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  QStringList recorded;  // this test's messages that no allowance covers
  // Not owned. The pointers stay valid because an allowance cannot be copied and removes itself in
  // its destructor.
  std::vector<QmlMessageAllowance*> allowances;
  // Returns true when an allowance covers `message`.
  bool allowed(const QString& message) {
    // Newest first, so with nested allowances the inner one gets the message in its seen(), and
    // only that one. The caller must hold `mutex`.
    for (auto it = allowances.rbegin(); it != allowances.rend(); ++it) {
      for (const AllowedQmlMessage& allowed : (*it)->allowed_) {
        // match() searches, so a pattern found anywhere in the message is enough; anchor it to
        // cover the whole text.
        if (allowed.pattern.match(message).hasMatch()) {
          (*it)->seen_ << message;
          return true;
        }
      }
    }
    return false;
  }
};

namespace {

QmlMessageLog& qmlMessageLog() {
  // Built on first use, so it is ready for whichever of the handler, listener or allowances comes
  // first.
  static QmlMessageLog log;
  return log;
}

void recordQmlMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QmlMessageLog& log = qmlMessageLog();
  QtMessageHandler previous = nullptr;
  {
    // The lock ends before the message is passed on: a handler that logs something itself would
    // come back here and wait for the mutex for ever.
    std::lock_guard lock(log.mutex);
    previous = log.previous;
    // Critical and fatal messages count as well as warnings; debug and info output never fails a
    // test.
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(message, context.category, context.file) &&
        !log.allowed(message)) {
      log.recorded << message;
    }
  }
  if (previous) {
    previous(type, context, message);
  } else {
    // Qt's own output, as without a handler.
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// Runs before the result printer, so the failure shows on the test's own line.
class QmlMessageListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::lock_guard lock(qmlMessageLog().mutex);
    // Drops what was printed since the last test ended, so that it is not blamed on this one.
    qmlMessageLog().recorded.clear();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    QStringList recorded;
    {
      std::lock_guard lock(qmlMessageLog().mutex);
      // Taken out under the lock and reported after it, so a message logged while the failure is
      // being reported cannot deadlock.
      recorded.swap(qmlMessageLog().recorded);
    }
    if (recorded.isEmpty()) return;
    ADD_FAILURE() << recorded.size() << " QML warning(s) or error(s) printed during the test:\n  "
                  << recorded.join(QStringLiteral("\n  ")).toStdString();
  }
};

}  // namespace

// Goes by category first, then by source file, then by the text. `category` and `file` may be null
// and then count as empty.
bool isQmlMessage(const QString& message, const char* category, const char* file) {
  const QByteArray name(category ? category : "");
  if (name == "qml" || name == "js" || name.startsWith("qt.qml") || name.startsWith("qt.quick")) return true;
  const QByteArray source(file ? file : "");
  if (source.endsWith(".qml") || source.endsWith(".js")) return true;
  // The engine's warnings carry the document's location in the text:
  // "qrc:/Tarnwick/Board/BoardLane.qml:76:5: QML ListView: Binding loop …".
  static const QRegularExpression located(QStringLiteral(R"(\.(qml|js):\d+)"));
  // For example "Main.qml:12:3: TypeError" matches at ".qml:12", while "cannot open Main.qml" has
  // no line number and does not.
  return located.match(message).hasMatch() || message.startsWith(QLatin1String("QML "));
}

void installQmlMessageGuard() {
  QmlMessageLog& log = qmlMessageLog();
  // A second call would store recordQmlMessage as its own predecessor, and the next message would
  // recurse without end.
  log.previous = qInstallMessageHandler(recordQmlMessage);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  // GoogleTest takes ownership of the listener.
  listeners.Append(new QmlMessageListener);
  if (printer) listeners.Append(printer);
}

QmlMessageAllowance::QmlMessageAllowance(std::vector<AllowedQmlMessage> allowed) : allowed_(std::move(allowed)) {
  std::lock_guard lock(qmlMessageLog().mutex);
  qmlMessageLog().allowances.push_back(this);
}

QmlMessageAllowance::~QmlMessageAllowance() {
  std::lock_guard lock(qmlMessageLog().mutex);
  auto& allowances = qmlMessageLog().allowances;
  allowances.erase(std::remove(allowances.begin(), allowances.end(), this), allowances.end());
}

QStringList QmlMessageAllowance::seen() const {
  std::lock_guard lock(qmlMessageLog().mutex);
  // Returns a copy made under the log's lock, as the handler may be appending from another thread.
  return seen_;
}

}  // namespace tarnwick::test
