#pragma once
// One running application per user and support folder. The first process to
// start holds a lock file and listens on a local socket beside it; a later
// launch on the same support folder connects, asks the running one to bring
// its main window forward, and ends. Both live in a per-user folder
// "$XDG_RUNTIME_DIR/tarnwick/app/" (else "/tmp/tarnwick-<uid>/app/"), mode
// 0700, owned by the user and not a symbolic link. The lock is released by
// the kernel when its holder ends in any way, so a crashed instance never
// blocks a start; its leftover socket file is replaced by the next holder.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace tarnwick {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    primary,      // this process runs the application and listens for later launches
    handedOff,    // a running instance took the request; this process should end with 0
    unanswered,   // another instance holds the lock but did not take the request in time
    unavailable,  // no safe folder or socket here: the application runs without the guard
  };

  // The lock and socket paths for one support folder, or nothing when no safe
  // per-user folder can be named (a socket path the kernel would refuse).
  struct Paths {
    std::filesystem::path folder;
    std::filesystem::path lock;
    std::filesystem::path socket;
  };
  // Pure: the folder from XDG_RUNTIME_DIR (used when it is an absolute path)
  // or /tmp and `uid`; the file names from a digest of the support folder's
  // absolute, normalised path.
  static std::optional<Paths> pathsFor(const std::filesystem::path& supportDirectory, const char* xdgRuntimeDirectory,
                                       uid_t uid);

  // The paths for this process's launch: nothing in capture mode (each
  // capture run works on its own demo data or private copy and ends itself),
  // else pathsFor() on the support folder and runtime folder of this
  // process's environment and its user.
  static std::optional<Paths> pathsForLaunch(const std::vector<std::string>& arguments);

  explicit SingleInstance(std::optional<Paths> paths, QObject* parent = nullptr);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock and listens, or, when another process holds the lock,
  // hands it the show request and waits up to `answerLimit` for its answer.
  // Never throws. Call once.
  Outcome claim(std::chrono::milliseconds answerLimit = std::chrono::seconds(10));

 signals:
  // A later launch asked for the main window (emitted on this object's
  // thread, from the event loop).
  void showRequested();

 private:
  bool takeLock();
  bool listen();
  void accept();
  void serve(QLocalSocket* connection);
  Outcome handOff(std::chrono::milliseconds answerLimit) const;

  std::optional<Paths> paths_;
  int lockDescriptor_ = -1;
  QLocalServer* server_ = nullptr;
};

}  // namespace tarnwick
