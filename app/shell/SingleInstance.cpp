#include "shell/SingleInstance.h"

#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "data/AppPaths.h"
#include "data/ChangeSignalFolder.h"
#include "model/CaptureConfig.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

const QByteArray showRequest = "show\n";
const QByteArray showAnswer = "ok\n";
const QByteArray otherBuildAnswer = "other\n";
const QByteArray quitRequest = "quit\n";
const QByteArray quitAnswer = "bye\n";
// A request is one short line; anything longer is not ours.
constexpr qint64 longestRequest = 64;
// "<digest>.lock" and "<digest>.sock" in the guard's folder.
constexpr std::size_t longestFileName = 20 + 5;

// Whether the peer of a connected local socket runs as this user; its
// process id in `pid` when asked.
bool peerIsThisUser(qintptr descriptor, pid_t* pid = nullptr) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  if (pid) *pid = credentials.pid;
  return credentials.uid == ::geteuid();
}

int remainingMs(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
}

// One answer line from `connection`, or "" when none came in time.
QByteArray readAnswer(QLocalSocket& connection, const QDeadlineTimer& deadline) {
  QByteArray answer;
  while (!answer.endsWith('\n') && answer.size() <= longestRequest && !deadline.hasExpired()) {
    if (!connection.waitForReadyRead(remainingMs(deadline))) break;
    answer += connection.readAll();
  }
  return answer;
}

}  // namespace

std::optional<SingleInstance::Paths> SingleInstance::pathsFor(const fs::path& supportDirectory,
                                                              const char* xdgRuntimeDirectory, uid_t uid) {
  Paths paths;
  if (xdgRuntimeDirectory != nullptr) paths.runtimeDirectory = xdgRuntimeDirectory;
  paths.folder = ChangeSignalFolder::privateLocation("app", longestFileName, xdgRuntimeDirectory, uid);
  // Two spellings of one folder are one scope.
  std::error_code error;
  fs::path support = fs::weakly_canonical(fs::absolute(supportDirectory, error), error);
  if (error) support = supportDirectory;
  support = support.lexically_normal();
  if (!support.has_filename() && support.has_parent_path()) support = support.parent_path();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(support.string()), QCryptographicHash::Sha256).toHex();
  const std::string name = digest.left(20).toStdString();
  paths.lock = paths.folder / (name + ".lock");
  paths.socket = paths.folder / (name + ".sock");
  if (paths.socket.string().size() >= sizeof(sockaddr_un::sun_path)) return std::nullopt;
  return paths;
}

std::optional<SingleInstance::Paths> SingleInstance::pathsForLaunch(const std::vector<std::string>& arguments) {
  if (CaptureConfig::fromLaunch(arguments)) return std::nullopt;
  return pathsFor(AppPaths::fromProcessEnvironment().supportDirectory, std::getenv("XDG_RUNTIME_DIR"), ::geteuid());
}

std::string SingleInstance::currentBuild() {
  QFile executable(QStringLiteral("/proc/self/exe"));
  if (!executable.open(QIODevice::ReadOnly)) return {};
  // Blake2b is fast without hardware help; the digest only tells builds
  // apart, it guards nothing.
  QCryptographicHash hash(QCryptographicHash::Blake2b_256);
  if (!hash.addData(&executable)) return {};
  return hash.result().toHex().left(32).toStdString();
}

SingleInstance::SingleInstance(std::optional<Paths> paths, QObject* parent, std::function<std::string()> build)
    : QObject(parent), paths_(std::move(paths)), buildSource_(std::move(build)) {}

const std::string& SingleInstance::ownBuild() {
  if (!build_) build_ = buildSource_ ? buildSource_() : std::string();
  return *build_;
}

SingleInstance::~SingleInstance() {
  if (server_) {
    server_->close();
    // Ours while we hold the lock; the next holder would replace it anyway.
    QLocalServer::removeServer(QString::fromStdString(paths_->socket.string()));
  }
  if (lockDescriptor_ >= 0) ::close(lockDescriptor_);
}

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds answerLimit) {
  if (!paths_) return Outcome::unavailable;
  int folder = -1;
  try {
    folder = ChangeSignalFolder::openPrivate(
        "app", longestFileName, paths_->runtimeDirectory.empty() ? nullptr : paths_->runtimeDirectory.c_str(), true);
  } catch (const std::exception& error) {
    problem_ = paths_->folder.string() + " can't be used (" + error.what() + ")";
    return Outcome::unavailable;
  }
  // Close-on-exec: a child (git, the helper probe) must not keep the lock
  // alive after this process has gone.
  lockDescriptor_ = ::openat(folder, paths_->lock.filename().c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  ::close(folder);
  if (lockDescriptor_ < 0) {
    problem_ = paths_->lock.string() + " can't be opened (" + std::strerror(errno) + ")";
    return Outcome::unavailable;
  }
  if (takeLock()) return listen() ? Outcome::primary : Outcome::unavailable;
  const Outcome outcome = handOff(answerLimit);
  if (outcome == Outcome::replaced) return listen() ? Outcome::replaced : Outcome::unavailable;
  ::close(lockDescriptor_);
  lockDescriptor_ = -1;
  return outcome;
}

bool SingleInstance::waitForLock(std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  while (!takeLock()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

bool SingleInstance::takeLock() {
  while (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool SingleInstance::listen() {
  const QString socket = QString::fromStdString(paths_->socket.string());
  // Whatever is there was left by an instance that no longer holds the lock.
  QLocalServer::removeServer(socket);
  server_ = new QLocalServer(this);
  if (!server_->listen(socket)) {
    problem_ = paths_->socket.string() + " can't be listened on (" + server_->errorString().toStdString() + ")";
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
  return true;
}

void SingleInstance::accept() {
  while (QLocalSocket* connection = server_->nextPendingConnection()) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    if (!peerIsThisUser(connection->socketDescriptor())) {
      connection->abort();
      continue;
    }
    // A peer that never finishes its line is let go.
    QTimer::singleShot(std::chrono::seconds(5), connection, [connection] { connection->abort(); });
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] { serve(connection); });
    // The request may have arrived before the socket was handed out.
    QTimer::singleShot(0, connection, [this, connection] { serve(connection); });
  }
}

void SingleInstance::serve(QLocalSocket* connection) {
  if (connection->state() != QLocalSocket::ConnectedState) return;
  if (!connection->canReadLine()) {
    if (connection->bytesAvailable() > longestRequest) connection->abort();
    return;
  }
  const QByteArray line = connection->readLine(longestRequest + 1);
  if (line == quitRequest) {
    // Only a launch that was told it is another build asks this; the state
    // is saved by the receivers before the answer goes out.
    emit quitRequested();
    connection->write(quitAnswer);
    connection->flush();
    connection->disconnectFromServer();
    return;
  }
  if (line.startsWith("show") && line.endsWith('\n')) {
    const QByteArray named = line.mid(4).chopped(1);
    // A build this process cannot name (its executable unreadable) is taken
    // for the same: quitting on a guess would be worse than a handover.
    const bool sameBuild =
        named.isEmpty() || ownBuild().empty() || (named.startsWith(' ') && named.mid(1).toStdString() == ownBuild());
    if (named.isEmpty() || named.startsWith(' ')) {
      if (sameBuild) {
        connection->write(showAnswer);
        connection->flush();
        emit showRequested();
        connection->disconnectFromServer();
      } else {
        // The launcher asks to quit on this same connection next.
        connection->write(otherBuildAnswer);
        connection->flush();
      }
      return;
    }
  }
  connection->disconnectFromServer();
}

SingleInstance::Outcome SingleInstance::handOff(std::chrono::milliseconds answerLimit) {
  const QString socket = QString::fromStdString(paths_->socket.string());
  QDeadlineTimer deadline(answerLimit);
  const std::string& build = ownBuild();
  const QByteArray request = build.empty() ? showRequest : "show " + QByteArray::fromStdString(build) + "\n";
  // The holder may have taken the lock a moment ago and not yet be listening.
  while (!deadline.hasExpired()) {
    QLocalSocket connection;
    connection.connectToServer(socket);
    if (!connection.waitForConnected(remainingMs(deadline))) {
      QThread::msleep(50);
      continue;
    }
    pid_t holder = 0;
    if (!peerIsThisUser(connection.socketDescriptor(), &holder)) return Outcome::unanswered;
    connection.write(request);
    if (!connection.waitForBytesWritten(remainingMs(deadline))) break;
    const QByteArray answer = readAnswer(connection, deadline);
    if (answer == showAnswer) return Outcome::handedOff;
    const bool olderBuild = answer.isEmpty() && !build.empty() && holder > 0 &&
                            connection.state() == QLocalSocket::UnconnectedState;
    if (answer != otherBuildAnswer && !olderBuild) return Outcome::unanswered;
    std::fputs("Tarnwick: another build is running; it is asked to quit and this one starts in its place.\n", stderr);
    if (olderBuild) {
      // A build from before the quit request closes on a request naming a
      // build: it is asked the way the session asks at log-out.
      ::kill(holder, SIGTERM);
    } else {
      connection.write(quitRequest);
      if (!connection.waitForBytesWritten(remainingMs(deadline))) break;
      if (readAnswer(connection, deadline) != quitAnswer) return Outcome::unanswered;
    }
    // Gone once the kernel has released its lock; a new limit, as quitting
    // is a second wait.
    return waitForLock(answerLimit) ? Outcome::replaced : Outcome::unanswered;
  }
  return Outcome::unanswered;
}

}  // namespace tarnwick
