/*
 * Decides whether Qt Quick draws with the software scene graph or with its own default. start()
 * tries the cheapest evidence first (the environment, the GPU device nodes, the answer kept on
 * disk) and forks a probe only when none of it settles the matter. The result waits in known_, or
 * in the child and pipe that answer() reads, until apply() runs the rule and sets the graphics
 * API. A finished probe's answer goes to the cache file, where reprobeLater() may replace it for
 * the next start.
 */
#include "shell/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QTimer>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tarnwick {

namespace {

Q_LOGGING_CATEGORY(rendererLog, "tarnwick.renderer", QtWarningMsg)

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// How long start-up waits for the probe: a driver that takes longer is not
// one to draw with.
constexpr int probeLimitMs = 3000;

std::string lowered(std::string_view text) {
  std::string result(text);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The first line of a small text file, without its end of line; empty when
// it cannot be read.
std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// "1" and the renderer string, or "0" for no OpenGL: what the probe prints
// and the cache keeps.
std::string encodedAnswer(const std::optional<std::string>& glRenderer) {
  // The leading digit keeps "no OpenGL" apart from a renderer string: "llvmpipe" becomes
  // "1llvmpipe", and an absent one becomes "0".
  return glRenderer ? "1" + *glRenderer : "0";
}

// The outer optional says whether the text is an answer at all, the inner one whether there was
// OpenGL. "0" gives a present outer value with nothing inside, "1llvmpipe" gives "llvmpipe", and a
// bare "1", an empty text or anything else gives no answer.
std::optional<std::optional<std::string>> decodedAnswer(const std::string& text) {
  if (text == "0") return std::optional<std::string>();
  if (text.size() > 1 && text[0] == '1') return std::optional<std::string>(text.substr(1));
  return std::nullopt;
}

}  // namespace

RendererChoice::Hardware RendererChoice::readHardware(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  Hardware hardware;
  // Passed to the filesystem calls so that a missing path is no exception: a directory that cannot
  // be opened gives an empty loop, and a failed exists() counts as false.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root / "dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) hardware.anyGpuDevice = true;
  }
  if (fs::exists(root / "dev/nvidia0", error) || fs::exists(root / "dev/nvidiactl", error)) {
    hardware.anyGpuDevice = true;
  }
  std::vector<std::string> cards;
  for (const auto& entry : fs::directory_iterator(root / "sys/class/drm", error)) {
    const std::string name = entry.path().filename().string();
    // card0, not its connectors (card0-HDMI-A-1).
    if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;
    const fs::path device = entry.path() / "device";
    std::string driver = fs::read_symlink(device / "driver", error).filename().string();
    // An unreadable file adds an empty field, not an error. Vendor "0x1234", device "0x5678" and
    // driver "drv" without a version file give "0x1234:0x5678:drv:".
    std::string card = firstLine(device / "vendor") + ":" + firstLine(device / "device") + ":" + driver;
    if (!driver.empty()) card += ":" + firstLine(root / "sys/module" / driver / "version");
    cards.push_back(std::move(card));
  }
  // Directory order is unspecified; sorting gives the same cards the same key at each start.
  std::sort(cards.begin(), cards.end());
  for (const std::string& card : cards) hardware.driverKey += card + ";";
  return hardware;
}

std::string RendererChoice::fingerprint(const Hardware& hardware, const Getenv& getenv) {
  // The names and their order are part of the key. Changing either makes the kept answers stop
  // matching, which costs one fresh probe.
  static constexpr std::array names{"DISPLAY",         "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                    "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
                                    "__GLX_VENDOR_LIBRARY_NAME"};
  std::string key = hardware.driverKey;
  // Unset and empty look the same here: with only DISPLAY set to ":0", the added text begins
  // "|DISPLAY=:0|WAYLAND_DISPLAY=|".
  for (const char* name : names) key += std::string("|") + name + "=" + getenv(name).value_or("");
  // One line in the cache file.
  std::replace(key.begin(), key.end(), '\n', ' ');
  return key;
}

std::optional<std::filesystem::path> RendererChoice::cacheFile(const Getenv& getenv) {
  // A relative XDG_CACHE_HOME is passed over in favour of HOME. With neither usable there is no
  // cache file, and the probe's answer is not kept.
  if (const auto cache = getenv("XDG_CACHE_HOME"); cache && !cache->empty() && (*cache)[0] == '/') {
    return std::filesystem::path(*cache) / "Tarnwick" / "renderer";
  }
  if (const auto home = getenv("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".cache" / "Tarnwick" / "renderer";
  }
  return std::nullopt;
}

std::optional<std::optional<std::string>> RendererChoice::readCache(const std::filesystem::path& file,
                                                                    const std::string& fingerprint) {
  std::ifstream in(file);
  std::string key;
  std::string answer;
  // The file holds two lines, the key and then the encoded answer. A missing file, a missing line
  // or another key all count as nothing kept, which sends start() on to the probe.
  if (!std::getline(in, key) || !std::getline(in, answer) || key != fingerprint) return std::nullopt;
  return decodedAnswer(answer);
}

void RendererChoice::writeCache(const std::filesystem::path& file, const std::string& fingerprint,
                                const std::optional<std::string>& glRenderer) {
  // Written aside and renamed over, so a start reading it meanwhile sees the
  // old answer or the new one. A cache that cannot be written only means the
  // next start probes again.
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // The file lies in the same directory as its target, so the rename stays within one filesystem.
  // The process id keeps two processes that write at once out of each other's file.
  const std::filesystem::path aside = file.string() + ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(aside, std::ios::trunc);
    std::string renderer = encodedAnswer(glRenderer);
    // readCache() takes the answer from a single line, so a line break inside the renderer string
    // would cut it short.
    std::replace(renderer.begin(), renderer.end(), '\n', ' ');
    out << fingerprint << '\n' << renderer << '\n';
    // Flushed and checked before the rename, so a failed open or a full disk leaves the earlier
    // cache file in place.
    if (!out.flush()) {
      std::filesystem::remove(aside, error);
      return;
    }
  }
  std::filesystem::rename(aside, file, error);
  if (error) std::filesystem::remove(aside, error);
}

// Prints the same encoding that the forked probe writes to its pipe; reprobeLater() reads it from
// standard output. The status is 0 even for "no OpenGL", since that is an answer too.
int RendererChoice::runProbe(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const std::string message = encodedAnswer(probeOpenGLRenderer());
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  return 0;
}

bool RendererChoice::personChose(const Getenv& getenv) {
  // QMLSCENE_DEVICE is the older name Qt still reads for QT_QUICK_BACKEND.
  static constexpr std::array names{"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"};
  return std::any_of(names.begin(), names.end(), [&](const char* name) {
    const std::optional<std::string> value = getenv(name);
    return value && !value->empty();
  });
}

bool RendererChoice::isSoftwareRasterizer(std::string_view glRenderer) {
  // Mesa names its CPU rasterizers "llvmpipe (LLVM …)", "softpipe",
  // "Software Rasterizer" (swrast) and "Mesa X11" (the xlib driver).
  static constexpr std::array names{"llvmpipe", "softpipe", "swrast", "software rasterizer", "mesa x11"};
  // The match ignores case and position, so new entries in the list must be lower case.
  const std::string text = lowered(glRenderer);
  return std::any_of(names.begin(), names.end(),
                     [&](const char* name) { return text.find(name) != std::string::npos; });
}

// For example, "llvmpipe" without a person's choice gives software, while the same string with one
// gives platformDefault. An absent string counts as no OpenGL, so a probe that failed also leads
// to software.
RendererChoice::Renderer RendererChoice::decide(bool personChose, const std::optional<std::string>& glRenderer) {
  if (personChose) return Renderer::platformDefault;
  if (!glRenderer || isSoftwareRasterizer(*glRenderer)) return Renderer::software;
  return Renderer::platformDefault;
}

std::optional<std::string> RendererChoice::probeOpenGLRenderer() {
  QOpenGLContext context;
  if (!context.create()) return std::nullopt;
  QOffscreenSurface surface;
  // The surface takes the format the context really got, because makeCurrent() needs the two to be
  // compatible.
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // The text belongs to the OpenGL implementation, so it is copied while the context is still
  // current. A null name becomes an absent renderer.
  std::optional<std::string> renderer = name ? std::optional<std::string>(name) : std::nullopt;
  context.doneCurrent();
  return renderer;
}

RendererChoice::Decision RendererChoice::choose(const Getenv& getenv,
                                                const std::function<std::optional<std::string>()>& probe) {
  Decision decision;
  decision.personChose = personChose(getenv);
  // Without this call glRenderer stays absent, which decide() does not look at once the person has
  // chosen.
  if (!decision.personChose) decision.glRenderer = probe();
  decision.renderer = decide(decision.personChose, decision.glRenderer);
  return decision;
}

RendererChoice RendererChoice::start(int argc, char** argv) {
  RendererChoice choice;
  // Returning here leaves known_, the cache file and the pipe unset, so apply() neither probes nor
  // writes anything.
  choice.personChose_ = personChose(environmentValue);
  if (choice.personChose_) return choice;
  const Hardware hardware = readHardware();
  if (!hardware.anyGpuDevice) {
    // Nothing to draw with but the CPU: the probe could only name a
    // software rasterizer, or no OpenGL at all.
    choice.known_ = std::optional<std::string>();
    // reprobeLater() compares this text with "kept answer", so the two strings that set knownFrom_
    // also steer the code and do not only serve the log.
    choice.knownFrom_ = "no GPU device";
    return choice;
  }
  choice.fingerprint_ = fingerprint(hardware, environmentValue);
  choice.cacheFile_ = cacheFile(environmentValue);
  if (choice.cacheFile_) {
    if (auto kept = readCache(*choice.cacheFile_, choice.fingerprint_)) {
      choice.known_ = std::move(*kept);
      choice.knownFrom_ = "kept answer";
      return choice;
    }
  }
  int fds[2];
  // If the pipe or the fork fails, pipe_ stays -1 and answer() returns nothing. That start then
  // draws with the software scene graph, and as probeFinished_ stays false, the result is not
  // kept.
  if (::pipe2(fds, O_CLOEXEC) != 0) return choice;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The child is the probe only: it ends without running the parent's
    // exit handlers or tearing anything down.
    QGuiApplication application(argc, argv);
    const std::string message = encodedAnswer(probeOpenGLRenderer());
    [[maybe_unused]] const ssize_t written = ::write(fds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return choice;
  }
  choice.child_ = pid;
  choice.pipe_ = fds[0];
  return choice;
}

void RendererChoice::reprobeLater(const std::string& program, int delayMs) {
  // Only an answer from the cache is checked again. A fresh probe has just written its own, and a
  // machine without a GPU device has no cache file set.
  if (!known_ || !cacheFile_ || std::string_view(knownFrom_) != "kept answer") return;
  QTimer::singleShot(delayMs, QCoreApplication::instance(),
                     [program, file = *cacheFile_, key = fingerprint_, kept = *known_] {
                       auto* probe = new QProcess(QCoreApplication::instance());
                       QObject::connect(probe, &QProcess::finished, probe,
                                        [probe, file, key, kept](int code, QProcess::ExitStatus status) {
                                          const auto answer =
                                              decodedAnswer(probe->readAllStandardOutput().toStdString());
                                          // The file is rewritten only by a clean exit with a
                                          // readable answer that differs from the kept one. A
                                          // crashed or garbled probe leaves it as it was, and the
                                          // running application keeps its scene graph either way.
                                          if (status == QProcess::NormalExit && code == 0 && answer &&
                                              *answer != kept) {
                                            writeCache(file, key, *answer);
                                          }
                                          probe->deleteLater();
                                        });
                       // A process that fails to start does not emit finished(), so it is deleted
                       // here. Other errors leave the deletion to the handler above.
                       QObject::connect(probe, &QProcess::errorOccurred, probe, [probe](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) probe->deleteLater();
                       });
                       probe->start(QString::fromStdString(program), {QString::fromLatin1(probeArgument)});
                     });
}

RendererChoice::~RendererChoice() {
  if (pipe_ >= 0) ::close(pipe_);
  // The test matters beyond tidiness: kill() with -1 or 0 would signal many processes instead of
  // one.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

RendererChoice::RendererChoice(RendererChoice&& other) noexcept
    : personChose_(other.personChose_),
      child_(other.child_),
      pipe_(other.pipe_),
      known_(std::move(other.known_)),
      knownFrom_(other.knownFrom_),
      cacheFile_(std::move(other.cacheFile_)),
      fingerprint_(std::move(other.fingerprint_)),
      probeFinished_(other.probeFinished_) {
  // The moved-from object must forget the child and the pipe, or its destructor would kill the
  // probe and close the descriptor the new owner still reads.
  other.child_ = -1;
  other.pipe_ = -1;
}

// Collects the probe's output until end of file, which arrives once the child has ended, because
// start() closed the parent's copy of the write end. It consumes the pipe and the child, so a
// second call returns nothing.
std::optional<std::string> RendererChoice::answer() {
  if (pipe_ < 0) return std::nullopt;
  std::string message;
  // One deadline covers the whole exchange. If the first wait takes 1000 ms, the next poll gets at
  // most 2000 ms, so a slow trickle of output cannot extend the limit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(probeLimitMs);
  bool finished = false;
  while (!finished) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{pipe_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    // An interrupted wait is no answer; the loop goes round and works out the time left again.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      finished = true;
    } else {
      message.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(pipe_);
  pipe_ = -1;
  // Killed before waitpid(), which would otherwise block for as long as the probe hangs.
  if (!finished) ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
  child_ = -1;
  probeFinished_ = finished;
  if (!finished || message.empty() || message[0] != '1') return std::nullopt;
  return message.substr(1);
}

RendererChoice::Decision RendererChoice::apply() {
  const bool chose = personChose_;
  // The environment was already read in start(). This function reports each variable as "set" or
  // absent according to that result, so choose() reaches the same verdict without a second
  // reading.
  const Decision decision = choose([chose](const char*) { return chose ? std::optional<std::string>("set") : std::nullopt; },
                                   [this] { return known_ ? *known_ : answer(); });
  // A probe that gave up proves nothing about the machine: only a finished
  // one is kept.
  if (!known_ && probeFinished_ && cacheFile_) writeCache(*cacheFile_, fingerprint_, decision.glRenderer);
  if (decision.renderer == Renderer::software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  qCDebug(rendererLog) << "person chose:" << decision.personChose
                       << "OpenGL renderer:" << (decision.glRenderer ? decision.glRenderer->c_str() : "none")
                       << "from:" << (decision.personChose ? "environment" : knownFrom_)
                       << "scene graph:" << (decision.renderer == Renderer::software ? "software" : "Qt's default");
  return decision;
}

}  // namespace tarnwick
