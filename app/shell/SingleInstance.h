#pragma once
// One running application per user and support folder. The first process to
// start holds a lock file and listens on a local socket beside it; a later
// launch of the same build on the same support folder connects, asks the
// running one to bring its main window forward, and ends. A launch of another
// build (the bundle was replaced since the running one started) asks the
// running one to quit instead, waits until it has gone, and runs in its place.
// Both files live in the per-user folder the change signal's rules give
// "app" (ChangeSignalFolder::privateLocation: "$XDG_RUNTIME_DIR/tarnwick/app/",
// else under "/tmp/tarnwick-<uid>/"), mode 0700, owned by the user and not a
// symbolic link. The lock is released by the kernel when its holder ends in
// any way, so a crashed instance never blocks a start; its leftover socket
// file is replaced by the next holder.
//
// The channel: one line each way. "show\n" or "show <build>\n" is answered
// "ok\n" (the window comes forward) when no build is named or it is the
// running one's, else "other\n"; then "quit\n" is answered "bye\n" once the
// running one has saved its state, and it ends.
#include <chrono>
#include <filesystem>
#include <functional>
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
    replaced,     // another build was running; it quit, and this process runs the application
    handedOff,    // a running instance took the request; this process should end with 0
    unanswered,   // another instance holds the lock but did not take the request in time
    unavailable,  // no safe folder or socket here: the application runs without the guard
  };

  // The lock and socket paths for one support folder, or nothing when no safe
  // per-user folder can be named (a socket path the kernel would refuse).
  struct Paths {
    // The runtime folder the paths were made from ("" for none).
    std::string runtimeDirectory;
    std::filesystem::path folder;
    std::filesystem::path lock;
    std::filesystem::path socket;
  };
  // Pure: the folder from XDG_RUNTIME_DIR (used when it is an absolute path
  // short enough for the socket) or /tmp and `uid`; the file names from a
  // digest of the support folder's absolute, normalised path.
  static std::optional<Paths> pathsFor(const std::filesystem::path& supportDirectory, const char* xdgRuntimeDirectory,
                                       uid_t uid);

  // The paths for this process's launch: nothing in capture mode (each
  // capture run works on its own demo data or private copy and ends itself),
  // else pathsFor() on the support folder and runtime folder of this
  // process's environment and its user.
  static std::optional<Paths> pathsForLaunch(const std::vector<std::string>& arguments);

  // This process's build: a digest of its executable's content, so a bundle
  // replaced on disk is another build even under the same version number.
  // Empty when the executable cannot be read.
  static std::string currentBuild();

  // `build` names this process's build (currentBuild for the app), asked
  // for only when another process is met: what a later launch compares with
  // the running one's. Without it a launch asks only for the window,
  // whatever runs (a tool that is not the app).
  explicit SingleInstance(std::optional<Paths> paths, QObject* parent = nullptr,
                          std::function<std::string()> build = {});
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock and listens, or, when another process holds the lock,
  // hands it the show request and waits up to `answerLimit` for its answer;
  // when it runs another build, says so in one line on standard error, asks
  // it to quit and waits up to `answerLimit` more for it to end. Never
  // throws. Call once.
  Outcome claim(std::chrono::milliseconds answerLimit = std::chrono::seconds(10));

  // Why the guard is off when claim() answered `unavailable` for want of a
  // private folder, lock or socket ("" otherwise, capture mode included).
  const std::string& problem() const { return problem_; }

 signals:
  // A later launch asked for the main window (emitted on this object's
  // thread, from the event loop).
  void showRequested();
  // A launch of another build asked this one to quit. The receivers save
  // what must outlive the process before they return (the answer is sent
  // after them) and start the quit.
  void quitRequested();

 private:
  bool takeLock();
  bool listen();
  void accept();
  void serve(QLocalSocket* connection);
  const std::string& ownBuild();
  Outcome handOff(std::chrono::milliseconds answerLimit);
  bool waitForLock(std::chrono::milliseconds limit);

  std::optional<Paths> paths_;
  std::function<std::string()> buildSource_;
  std::optional<std::string> build_;
  std::string problem_;
  int lockDescriptor_ = -1;
  QLocalServer* server_ = nullptr;
};

}  // namespace tarnwick
