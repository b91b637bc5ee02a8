#include "shell/SingleInstance.h"

#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QDeadlineTimer>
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
#include "model/CaptureConfig.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

const QByteArray showRequest = "show\n";
const QByteArray showAnswer = "ok\n";
// A request is one short line; anything longer is not ours.
constexpr qint64 longestRequest = 64;

// Opens `component` below `parent` without following a symbolic link, making
// it first when missing, and checks that it is a folder of this user closed
// to everybody else. Returns the folder's descriptor, or -1.
int openOwnedFolder(int parent, const std::string& component) {
  if (::mkdirat(parent, component.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::openat(parent, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() ||
      ((info.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Opens the chain of folders that `paths.folder` ends with below its trusted
// base (the runtime folder or /tmp). Returns the last folder's descriptor, or -1.
int openFolder(const SingleInstance::Paths& paths) {
  std::vector<std::string> owned;
  fs::path base = paths.folder;
  // The base is trusted as it is; the two folders below it must be ours.
  for (int i = 0; i < 2 && base.has_parent_path(); ++i) {
    owned.insert(owned.begin(), base.filename().string());
    base = base.parent_path();
  }
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& component : owned) {
    if (fd < 0) return -1;
    const int next = openOwnedFolder(fd, component);
    ::close(fd);
    fd = next;
  }
  return fd;
}

// Whether the peer of a connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == ::geteuid();
}

}  // namespace

std::optional<SingleInstance::Paths> SingleInstance::pathsFor(const fs::path& supportDirectory,
                                                              const char* xdgRuntimeDirectory, uid_t uid) {
  Paths paths;
  if (xdgRuntimeDirectory != nullptr && xdgRuntimeDirectory[0] == '/') {
    paths.folder = fs::path(xdgRuntimeDirectory) / "tarnwick" / "app";
  } else {
    paths.folder = fs::path("/tmp") / ("tarnwick-" + std::to_string(uid)) / "app";
  }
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

SingleInstance::SingleInstance(std::optional<Paths> paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {}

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
  const int folder = openFolder(*paths_);
  if (folder < 0) return Outcome::unavailable;
  // Close-on-exec: a child (git, the helper probe) must not keep the lock
  // alive after this process has gone.
  lockDescriptor_ = ::openat(folder, paths_->lock.filename().c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  ::close(folder);
  if (lockDescriptor_ < 0) return Outcome::unavailable;
  if (takeLock()) return listen() ? Outcome::primary : Outcome::unavailable;
  ::close(lockDescriptor_);
  lockDescriptor_ = -1;
  return handOff(answerLimit);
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
  if (line == showRequest) {
    connection->write(showAnswer);
    connection->flush();
    emit showRequested();
  }
  connection->disconnectFromServer();
}

SingleInstance::Outcome SingleInstance::handOff(std::chrono::milliseconds answerLimit) const {
  const QString socket = QString::fromStdString(paths_->socket.string());
  QDeadlineTimer deadline(answerLimit);
  // The holder may have taken the lock a moment ago and not yet be listening.
  while (!deadline.hasExpired()) {
    QLocalSocket connection;
    connection.connectToServer(socket);
    if (!connection.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
      QThread::msleep(50);
      continue;
    }
    connection.write(showRequest);
    if (!connection.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) break;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() <= longestRequest && !deadline.hasExpired()) {
      if (!connection.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) break;
      answer += connection.readAll();
    }
    return answer == showAnswer ? Outcome::handedOff : Outcome::unanswered;
  }
  return Outcome::unanswered;
}

}  // namespace tarnwick
