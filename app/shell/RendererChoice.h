#pragma once
// Which scene graph draws the windows. Where OpenGL is only a software
// rasterizer (virtual machines, remote desktops, a laptop's fallback) or
// missing, Qt would still pick OpenGL and run Mesa's rasterizer on the CPU,
// which costs most of a core while anything moves and twice the memory; the
// software scene graph draws the same scenes for a fraction of that. Where
// there is a GPU, Qt's own choice (hardware OpenGL) stays. A renderer the
// person named in the environment always wins.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

class RendererChoice {
 public:
  enum class Renderer {
    // Leave the choice to Qt: the person's environment, or a GPU.
    platformDefault,
    // The software scene graph (QSGRendererInterface::Software).
    software,
  };

  // What decided (shown under QT_LOGGING_RULES="tarnwick.renderer.debug=true").
  struct Decision {
    Renderer renderer = Renderer::platformDefault;
    // True when the environment named a renderer, so nothing was probed.
    bool personChose = false;
    // The OpenGL renderer string read by the probe; absent when there was no
    // OpenGL or no probe was made.
    std::optional<std::string> glRenderer;

    bool operator==(const Decision&) const = default;
  };

  using Getenv = std::function<std::optional<std::string>(const char* name)>;

  // Whether the environment names a scene graph or graphics API
  // (QT_QUICK_BACKEND, QMLSCENE_DEVICE, QSG_RHI_BACKEND, set and not empty).
  static bool personChose(const Getenv& getenv);

  // Whether an OpenGL renderer string names a rasterizer that runs on the
  // CPU (Mesa's llvmpipe, softpipe, swrast, its xlib driver).
  static bool isSoftwareRasterizer(std::string_view glRenderer);

  // The pure rule: the person's choice wins; otherwise no OpenGL at all
  // (`glRenderer` absent) or a software rasterizer means the software scene
  // graph, and anything else keeps Qt's default.
  static Renderer decide(bool personChose, const std::optional<std::string>& glRenderer);

  // Reads GL_RENDERER from a throw-away context on an offscreen surface.
  // Absent when the platform has no OpenGL or the context cannot be made.
  // Needs the QGuiApplication; never throws.
  static std::optional<std::string> probeOpenGLRenderer();

  // What the machine shows of its GPUs without loading a driver: whether any
  // GPU device node exists under <root>/dev (a DRM card or render node, an
  // NVIDIA device), and a key naming each DRM card's PCI vendor and device
  // and its kernel driver with the driver's version where it gives one.
  struct Hardware {
    bool anyGpuDevice = false;
    std::string driverKey;

    bool operator==(const Hardware&) const = default;
  };
  static Hardware readHardware(const std::filesystem::path& root = "/");

  // The key an answer is kept under: the machine's GPUs and drivers and the
  // display the app draws on (a virtual X server and the desktop on the same
  // machine answer differently), with the variables that steer Mesa.
  static std::string fingerprint(const Hardware& hardware, const Getenv& getenv);

  // The file that keeps the last probe's answer for this machine:
  // $XDG_CACHE_HOME/Tarnwick/renderer, or ~/.cache/Tarnwick/renderer.
  static std::optional<std::filesystem::path> cacheFile(const Getenv& getenv);
  // The kept answer when it was kept under `fingerprint`: an OpenGL renderer
  // string, or absent inside for "no OpenGL". Absent when nothing fits.
  static std::optional<std::optional<std::string>> readCache(const std::filesystem::path& file,
                                                             const std::string& fingerprint);
  static void writeCache(const std::filesystem::path& file, const std::string& fingerprint,
                         const std::optional<std::string>& glRenderer);

  // The argument that makes the executable a probe: it prints the answer
  // ("1" and the renderer string, or "0") and ends.
  static constexpr const char* probeArgument = "--renderer-probe";
  // Runs the probe for `probeArgument`; returns the process's exit status.
  static int runProbe(int argc, char** argv);

  // Starts the choice for this process: when the environment names no
  // renderer, it is decided from what is cheap to read first. No GPU device
  // at all means the software scene graph at once. Otherwise the answer kept
  // for this machine, GPU driver and display is used without waiting, and
  // checked again once the app is up (reprobeLater). Only without a kept
  // answer does the probe run during start-up, in a child process of its own
  // (loading an OpenGL driver costs tens of megabytes that a process keeps
  // after the context is gone, and llvmpipe would then never be used), in
  // parallel with the rest of start-up. Call first in main(), before the
  // QGuiApplication or any thread exists.
  static RendererChoice start(int argc, char** argv);
  // After start-up, when the choice came from a kept answer: runs the probe
  // again as a child process of `program` and keeps its answer for the next
  // start. Needs the running event loop; never blocks it.
  void reprobeLater(const std::string& program, int delayMs);
  // A probe whose answer was never read (a launch that hands over to the
  // running app and ends) is stopped and reaped here.
  ~RendererChoice();
  RendererChoice(RendererChoice&& other) noexcept;
  RendererChoice(const RendererChoice&) = delete;
  RendererChoice& operator=(const RendererChoice&) = delete;
  RendererChoice& operator=(RendererChoice&&) = delete;
  // Waits for the probe's answer (a probe that hangs or dies counts as no
  // OpenGL) and sets the software scene graph when the rule says so. Call
  // after the QGuiApplication exists and before any window or engine.
  Decision apply();
  // The choice without applying it, from the given environment and probe;
  // the probe is called only when the person chose nothing.
  static Decision choose(const Getenv& getenv, const std::function<std::optional<std::string>()>& probe);

 private:
  RendererChoice() = default;
  std::optional<std::string> answer();

  bool personChose_ = false;
  int child_ = -1;  // the probe's pid
  int pipe_ = -1;   // its answer
  // Set when the choice needs no probe now: no GPU device, or a kept answer.
  std::optional<std::optional<std::string>> known_;
  const char* knownFrom_ = "probe";
  // Where a probe's answer is kept, and under which key.
  std::optional<std::filesystem::path> cacheFile_;
  std::string fingerprint_;
  bool probeFinished_ = false;
};

}  // namespace tarnwick
