#pragma once
// Fails a test that makes QML print a warning or an error. A QML warning is a
// fault the screen hides (a TypeError leaves a binding at its old value, a
// binding loop leaves a size half-computed), so the programs that show QML
// install this guard in main(): every QML message printed while a test runs
// is recorded, and the test fails at its end with the list.
//
// A test that provokes messages on purpose names each one it expects, with
// the reason, in a QmlMessageAllowance for its duration.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwick::test {

// Installs the message handler and the end-of-test check. Call once, after
// GoogleTest is initialised and before the tests run.
void installQmlMessageGuard();

// Whether this message is QML's own (a QML or JavaScript warning, a binding
// loop, a console.warn), as opposed to a C++ component's log line.
bool isQmlMessage(const QString& message, const char* category, const char* file);

struct AllowedQmlMessage {
  QRegularExpression pattern;  // matched against the whole message
  QString why;
};

// Messages matching one of these do not fail the test while the allowance
// lives. Allowances nest.
class QmlMessageAllowance {
 public:
  explicit QmlMessageAllowance(std::vector<AllowedQmlMessage> allowed);
  ~QmlMessageAllowance();
  QmlMessageAllowance(const QmlMessageAllowance&) = delete;
  QmlMessageAllowance& operator=(const QmlMessageAllowance&) = delete;

  // The messages it let through so far (for a test that checks it saw them).
  QStringList seen() const;

 private:
  friend struct QmlMessageLog;
  std::vector<AllowedQmlMessage> allowed_;
  QStringList seen_;
};

}  // namespace tarnwick::test
