// Which scene graph the app draws with: the rule as a table, the probe where
// the platform has no OpenGL, and the real app on a virtual X server whose
// OpenGL is Mesa's llvmpipe.
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shell/BundleRun.h"
#include "shell/RendererChoice.h"
#include "support/app/PrivateXServer.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Renderer = RendererChoice::Renderer;

RendererChoice::Getenv environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
}

TEST(RendererChoice, SoftwareRasterizersAreKnownByTheirRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : std::vector<Case>{
           {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
           {"LLVMPIPE", true},
           {"softpipe", true},
           {"Software Rasterizer", true},
           {"Mesa DRI swrast", true},
           {"Mesa X11", true},
           {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
           {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
           {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
           {"virgl (Red Hat)", false},
           {"SVGA3D; build: RELEASE;  LLVM;", false},
           {"", false},
       }) {
    EXPECT_EQ(RendererChoice::isSoftwareRasterizer(c.renderer), c.software) << c.renderer;
  }
}

TEST(RendererChoice, ThePersonsEnvironmentWinsOtherwiseTheProbeDecides) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> probed;
    bool probeCalled;
    Renderer renderer;
  };
  const std::optional<std::string> none;
  const std::optional<std::string> llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::optional<std::string> gpu = "Mesa Intel(R) Iris(R) Xe Graphics (TGL GT2)";
  for (const Case& c : std::vector<Case>{
           // Nothing named: no OpenGL or a CPU rasterizer means the software
           // scene graph; a GPU keeps Qt's default.
           {{}, none, true, Renderer::software},
           {{}, llvmpipe, true, Renderer::software},
           {{}, gpu, true, Renderer::platformDefault},
           // Empty values name nothing.
           {{{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", ""}}, llvmpipe, true, Renderer::software},
           // A named renderer wins, even OpenGL on llvmpipe, and nothing is probed.
           {{{"QT_QUICK_BACKEND", "software"}}, gpu, false, Renderer::platformDefault},
           {{{"QT_QUICK_BACKEND", "rhi"}}, llvmpipe, false, Renderer::platformDefault},
           {{{"QMLSCENE_DEVICE", "softwarecontext"}}, llvmpipe, false, Renderer::platformDefault},
           {{{"QSG_RHI_BACKEND", "opengl"}}, llvmpipe, false, Renderer::platformDefault},
           // Unrelated variables change nothing.
           {{{"LIBGL_ALWAYS_SOFTWARE", "1"}}, llvmpipe, true, Renderer::software},
       }) {
    bool called = false;
    const RendererChoice::Decision decision = RendererChoice::choose(environment(c.env), [&] {
      called = true;
      return c.probed;
    });
    EXPECT_EQ(called, c.probeCalled);
    EXPECT_EQ(decision.renderer, c.renderer);
    EXPECT_EQ(decision.personChose, !c.probeCalled);
    EXPECT_EQ(decision.glRenderer, c.probeCalled ? c.probed : none);
  }
}

// What the machine shows of its GPUs, read from a made-up root: device
// nodes decide whether there is a GPU at all; each card's PCI ids, kernel
// driver and the driver's version make the key, connectors are not cards.
TEST(RendererChoice, HardwareIsReadFromDeviceNodesAndTheDrmCards) {
  const fs::path root = fs::path(::testing::TempDir()) / ("renderer-root-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto write = [](const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  };
  EXPECT_EQ(RendererChoice::readHardware(root), RendererChoice::Hardware{});

  fs::create_directories(root / "dev/dri");
  write(root / "dev/dri/by-path-placeholder", "");
  EXPECT_FALSE(RendererChoice::readHardware(root).anyGpuDevice);
  write(root / "dev/dri/renderD128", "");
  EXPECT_TRUE(RendererChoice::readHardware(root).anyGpuDevice);
  fs::remove_all(root / "dev/dri");
  write(root / "dev/nvidiactl", "");
  EXPECT_TRUE(RendererChoice::readHardware(root).anyGpuDevice);

  const fs::path device = root / "sys/devices/pci0000:00/0000:00:02.0";
  write(device / "vendor", "0x8086");
  write(device / "device", "0x9a49");
  fs::create_directories(root / "sys/bus/pci/drivers/i915");
  fs::create_directory_symlink(root / "sys/bus/pci/drivers/i915", device / "driver");
  write(root / "sys/module/i915/version", "1.6.0");
  fs::create_directories(root / "sys/class/drm/card0");
  fs::create_directory_symlink(device, root / "sys/class/drm/card0/device");
  fs::create_directories(root / "sys/class/drm/card0-HDMI-A-1");
  EXPECT_EQ(RendererChoice::readHardware(root).driverKey, "0x8086:0x9a49:i915:1.6.0;");
  fs::remove_all(root);
}

// A kept answer counts only under the key it was kept with: another GPU
// driver or another display probes again. Both answers, a renderer string
// and "no OpenGL", come back as written.
TEST(RendererChoice, AKeptAnswerIsUsedOnlyForTheSameMachineDriverAndDisplay) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("renderer-cache-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  EXPECT_EQ(RendererChoice::cacheFile(environment({{"HOME", "/h"}})), fs::path("/h/.cache/Tarnwick/renderer"));
  EXPECT_EQ(RendererChoice::cacheFile(environment({{"HOME", "/h"}, {"XDG_CACHE_HOME", "/c"}})),
            fs::path("/c/Tarnwick/renderer"));
  EXPECT_EQ(RendererChoice::cacheFile(environment({{"HOME", "/h"}, {"XDG_CACHE_HOME", "relative"}})),
            fs::path("/h/.cache/Tarnwick/renderer"));
  EXPECT_EQ(RendererChoice::cacheFile(environment({})), std::nullopt);

  const RendererChoice::Hardware intel{true, "0x8086:0x9a49:i915:;"};
  const RendererChoice::Hardware amd{true, "0x1002:0x73df:amdgpu:;"};
  const std::string desktop = RendererChoice::fingerprint(intel, environment({{"DISPLAY", ":0"}}));
  EXPECT_NE(desktop, RendererChoice::fingerprint(amd, environment({{"DISPLAY", ":0"}})));
  EXPECT_NE(desktop, RendererChoice::fingerprint(intel, environment({{"DISPLAY", ":99"}})));
  EXPECT_NE(desktop, RendererChoice::fingerprint(intel, environment({{"DISPLAY", ":0"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}})));
  EXPECT_EQ(desktop, RendererChoice::fingerprint(intel, environment({{"DISPLAY", ":0"}, {"HOME", "/elsewhere"}})));

  const fs::path file = folder / "Tarnwick" / "renderer";
  EXPECT_EQ(RendererChoice::readCache(file, desktop), std::nullopt);
  RendererChoice::writeCache(file, desktop, std::string("Mesa Intel(R) Xe Graphics (TGL GT2)"));
  EXPECT_EQ(RendererChoice::readCache(file, desktop),
            std::optional<std::optional<std::string>>(std::string("Mesa Intel(R) Xe Graphics (TGL GT2)")));
  EXPECT_EQ(RendererChoice::readCache(file, RendererChoice::fingerprint(amd, environment({{"DISPLAY", ":0"}}))),
            std::nullopt);
  RendererChoice::writeCache(file, desktop, std::nullopt);
  EXPECT_EQ(RendererChoice::readCache(file, desktop), std::optional<std::optional<std::string>>(std::optional<std::string>()));
  std::ofstream(file) << desktop << "\ngarbage\n";
  EXPECT_EQ(RendererChoice::readCache(file, desktop), std::nullopt);
  fs::remove_all(folder);
}

// The test program runs on the offscreen platform; whatever it offers, the
// probe answers without throwing or aborting, and a string it returns is not
// empty.
TEST(RendererChoice, TheProbeAnswersOnAPlatformWithoutAWindowSystem) {
  const std::optional<std::string> renderer = RendererChoice::probeOpenGLRenderer();
  if (renderer) {
    EXPECT_FALSE(renderer->empty());
  }
}

// The real app with nothing named in its environment, on Xvfb (OpenGL through
// Mesa's llvmpipe): it picks the software scene graph. With QSG_RHI_BACKEND
// named, it leaves the choice to Qt.
class RendererChoiceX11 : public ::testing::Test {
 protected:
  // Runs the built app until its choice is logged; returns the log.
  std::string choiceOf(const std::vector<std::string>& extra) {
    const fs::path log = run.root / "stderr.txt";
    std::vector<std::string> environment = {
        "HOME=" + run.home().string(),
        "TARNWICK_SUPPORT_DIR=" + run.support().string(),
        "XDG_RUNTIME_DIR=" + run.runtime().string(),
        "XDG_CONFIG_HOME=" + (run.root / "config").string(),
        "DISPLAY=" + x.display(),
        "QT_QPA_PLATFORM=xcb",
        "QT_LOGGING_RULES=tarnwick.renderer.debug=true",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (run.root / "no-bus").string(),
        "PATH=/usr/bin:/bin",
    };
    environment.insert(environment.end(), extra.begin(), extra.end());
    const std::string program = BundleRun::builtProgram().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, STDERR_FILENO);
      std::vector<char*> env;
      for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
      env.push_back(nullptr);
      char* args[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), args, env.data());
      ::_exit(127);
    }
    std::string text;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end && text.find("scene graph:") == std::string::npos) {
      std::this_thread::sleep_for(50ms);
      text = BundleRun::bytesOf(log);
    }
    // Up, with its signal handlers in place, before it is asked to end.
    EXPECT_TRUE(run.answers(120s));
    EXPECT_EQ(BundleRun::terminate(pid, 60s), 0);
    return text;
  }

  PrivateXServer x;
  BundleRun run;
};

TEST_F(RendererChoiceX11, OnLlvmpipeTheAppDrawsWithTheSoftwareSceneGraph) {
  if (!PrivateXServer::wanted()) GTEST_SKIP() << "runs on a private X server (TARNWICK_TEST_X11)";
  ASSERT_FALSE(x.display().empty());
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";

  const std::string chosen = choiceOf({});
  EXPECT_NE(chosen.find("person chose: false"), std::string::npos) << chosen;
  // Start-up waits a bounded time for the probe; on a loaded machine it may
  // give up ("none"), which draws in software all the same.
  if (chosen.find("OpenGL renderer: none") == std::string::npos) {
    EXPECT_NE(chosen.find("llvmpipe"), std::string::npos) << chosen;
  }
  EXPECT_NE(chosen.find("scene graph: software"), std::string::npos) << chosen;

  const std::string named = choiceOf({"QSG_RHI_BACKEND=opengl"});
  EXPECT_NE(named.find("person chose: true"), std::string::npos) << named;
  EXPECT_NE(named.find("scene graph: Qt's default"), std::string::npos) << named;
}

}  // namespace
}  // namespace tarnwick::test
