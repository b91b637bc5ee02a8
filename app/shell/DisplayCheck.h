#pragma once
// Whether this process can show a window at all, asked before Qt loads its
// platform plugin: without a display Qt aborts with a paragraph about
// reinstalling the application (and the renderer probe's child prints it a
// second time). The launch says instead, once, what is missing.
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::DisplayCheck {

// What the rule reads of the machine, so it can be tried without one.
struct Probes {
  std::function<std::optional<std::string>(const char* name)> getenv;
  // Whether an X server answers on `display` (a DISPLAY value).
  std::function<bool(const std::string& display)> x11Answers;
  // Whether a Wayland compositor listens on `display` (a WAYLAND_DISPLAY
  // value: a socket name in the runtime folder, or an absolute path).
  std::function<bool(const std::string& display)> waylandAnswers;
  // Whether Qt's Wayland platform plugin is installed.
  std::function<bool()> waylandPluginInstalled;
};

struct Result {
  // One line naming what is missing; absent when a window can be shown (or
  // the platform named in QT_QPA_PLATFORM is not a desktop one: offscreen,
  // vnc, …, which Qt handles itself).
  std::optional<std::string> problem;
  // The platform to name in QT_QPA_PLATFORM when the person named none and
  // only one of X11 and Wayland can be used ("xcb" or "wayland"), so Qt does
  // not try the other first.
  std::optional<std::string> platform;
};

// The pure rule.
Result check(const Probes& probes);

// check() on this process's environment and machine. The X connection it
// made stays open until releaseHeldConnection(): an X server that has no
// other client (Xvfb, a bare xinit session) resets itself when its last
// client leaves, and Qt's own connection, made right after, would wait for
// that reset (a tenth of a second and more).
Result checkThisProcess();

// Closes the connection checkThisProcess() kept; call it once Qt has made
// its own. Does nothing when none is kept.
void releaseHeldConnection();

}  // namespace tarnwick::DisplayCheck
