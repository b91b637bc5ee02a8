#include "shell/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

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
  const std::string text = lowered(glRenderer);
  return std::any_of(names.begin(), names.end(),
                     [&](const char* name) { return text.find(name) != std::string::npos; });
}

RendererChoice::Renderer RendererChoice::decide(bool personChose, const std::optional<std::string>& glRenderer) {
  if (personChose) return Renderer::platformDefault;
  if (!glRenderer || isSoftwareRasterizer(*glRenderer)) return Renderer::software;
  return Renderer::platformDefault;
}

std::optional<std::string> RendererChoice::probeOpenGLRenderer() {
  QOpenGLContext context;
  if (!context.create()) return std::nullopt;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  std::optional<std::string> renderer = name ? std::optional<std::string>(name) : std::nullopt;
  context.doneCurrent();
  return renderer;
}

RendererChoice::Decision RendererChoice::choose(const Getenv& getenv,
                                                const std::function<std::optional<std::string>()>& probe) {
  Decision decision;
  decision.personChose = personChose(getenv);
  if (!decision.personChose) decision.glRenderer = probe();
  decision.renderer = decide(decision.personChose, decision.glRenderer);
  return decision;
}

RendererChoice RendererChoice::start(int argc, char** argv) {
  RendererChoice choice;
  choice.personChose_ = personChose(environmentValue);
  if (choice.personChose_) return choice;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return choice;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The child is the probe only: it ends without running the parent's
    // exit handlers or tearing anything down.
    QGuiApplication application(argc, argv);
    const std::optional<std::string> renderer = probeOpenGLRenderer();
    const std::string message = renderer ? "1" + *renderer : "0";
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

RendererChoice::~RendererChoice() {
  if (pipe_ >= 0) ::close(pipe_);
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

RendererChoice::RendererChoice(RendererChoice&& other) noexcept
    : personChose_(other.personChose_), child_(other.child_), pipe_(other.pipe_) {
  other.child_ = -1;
  other.pipe_ = -1;
}

std::optional<std::string> RendererChoice::answer() {
  if (pipe_ < 0) return std::nullopt;
  std::string message;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(probeLimitMs);
  bool finished = false;
  while (!finished) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{pipe_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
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
  if (!finished) ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
  child_ = -1;
  if (!finished || message.empty() || message[0] != '1') return std::nullopt;
  return message.substr(1);
}

RendererChoice::Decision RendererChoice::apply() {
  const bool chose = personChose_;
  const Decision decision = choose([chose](const char*) { return chose ? std::optional<std::string>("set") : std::nullopt; },
                                   [this] { return answer(); });
  if (decision.renderer == Renderer::software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  qCDebug(rendererLog) << "person chose:" << decision.personChose
                       << "OpenGL renderer:" << (decision.glRenderer ? decision.glRenderer->c_str() : "none")
                       << "scene graph:" << (decision.renderer == Renderer::software ? "software" : "Qt's default");
  return decision;
}

}  // namespace tarnwick
