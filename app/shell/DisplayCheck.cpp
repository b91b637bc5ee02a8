/*
 * Decides from the environment and a few live probes whether X11 or Wayland can show a window, and
 * words one line about what is missing if neither can. checkThisProcess fills the Probes with real
 * lookups and hands them to check, which touches the machine only through them. A successful X11
 * probe leaves its connection in heldConnection, shared state that releaseHeldConnection later
 * clears. None of it is locked, so calls must not overlap.
 */
#include "shell/DisplayCheck.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QDir>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tarnwick::DisplayCheck {

namespace {

// The connection checkThisProcess() keeps open for Qt's sake.
xcb_connection_t* heldConnection = nullptr;

// For "xcb;wayland:a" the first pass yields "xcb" and moves start to 4; the second cuts
// "wayland:a" to "wayland" and moves start to 14, past the size of 13, which ends the loop. Empty
// entries are dropped, so ";" names nothing.
std::vector<std::string> namedPlatforms(const std::string& value) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= value.size()) {
    // Capping at the size matters: npos + 1 wraps to 0, and the loop would start over forever.
    const std::size_t end = std::min(value.find(';', start), value.size());
    std::string name = value.substr(start, end - start);
    name = name.substr(0, name.find(':'));  // "wayland:options"
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

bool connectsToUnixSocket(const std::string& path) {
  sockaddr_un address{};
  // The path must fit together with its terminating zero, hence >= and the size + 1 copied below.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

Result check(const Probes& probes) {
  const std::string requested = probes.getenv("QT_QPA_PLATFORM").value_or("");
  const std::vector<std::string> named = namedPlatforms(requested);
  // With no platform named, both are tried; otherwise only the named ones are.
  bool wantsX11 = named.empty();
  bool wantsWayland = named.empty();
  for (const std::string& name : named) {
    if (name == "xcb") {
      wantsX11 = true;
    } else if (name.starts_with("wayland")) {
      wantsWayland = true;
    } else {
      return {};  // offscreen, vnc, eglfs…: not a desktop session, Qt's own business
    }
  }

  const std::string x11 = probes.getenv("DISPLAY").value_or("");
  std::string wayland = probes.getenv("WAYLAND_DISPLAY").value_or("");
  // Named explicitly, Wayland's client library looks for its default socket.
  if (wayland.empty() && !named.empty() && wantsWayland) wayland = "wayland-0";

  std::vector<std::string> missing;
  bool x11Usable = false;
  bool waylandUsable = false;
  if (wantsX11) {
    // The probe runs only for a non-empty DISPLAY, since xcb_connect would have nothing of ours to
    // connect to.
    if (x11.empty()) {
      missing.push_back("DISPLAY is unset");
    } else if (!(x11Usable = probes.x11Answers(x11))) {
      missing.push_back("no X server answers on DISPLAY " + inQuotes(x11));
    }
  }
  if (wantsWayland) {
    // The tests go from cheapest to last obstacle, so the message names only the first thing in
    // the way.
    if (wayland.empty()) {
      missing.push_back("WAYLAND_DISPLAY is unset");
    } else if (!probes.waylandAnswers(wayland)) {
      missing.push_back("no Wayland compositor listens on WAYLAND_DISPLAY " + inQuotes(wayland));
    } else if (!probes.waylandPluginInstalled()) {
      missing.push_back("Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)");
    } else {
      waylandUsable = true;
    }
  }

  Result result;
  // One usable platform is enough; what was noted about the other is then discarded. With neither
  // variable set and nothing named, the line ends "DISPLAY is unset; WAYLAND_DISPLAY is unset."
  if (!x11Usable && !waylandUsable) {
    std::string line = "Tarnwick needs a display and has none: ";
    for (std::size_t i = 0; i < missing.size(); ++i) line += (i == 0 ? "" : "; ") + missing[i];
    result.problem = line + ".";
    return result;
  }
  // A platform is suggested only if the person named none and exactly one works. If both work, the
  // choice stays with Qt.
  if (named.empty() && x11Usable != waylandUsable) result.platform = x11Usable ? "xcb" : "wayland";
  return result;
}

void releaseHeldConnection() {
  if (heldConnection == nullptr) return;
  xcb_disconnect(heldConnection);
  heldConnection = nullptr;
}

Result checkThisProcess() {
  Probes probes;
  probes.getenv = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  probes.x11Answers = [](const std::string& display) {
    // The same connection Qt makes (authorisation included), kept until Qt
    // has made its own (see releaseHeldConnection).
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect reports failure through an error state on a non-null connection, and even such a
    // connection must be disconnected to free it.
    const bool answers = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr && answers) {
      // A repeated check replaces the held connection, so the earlier one is closed first instead
      // of leaking.
      releaseHeldConnection();
      heldConnection = connection;
    } else if (connection != nullptr) {
      xcb_disconnect(connection);
    }
    return answers;
  };
  probes.waylandAnswers = [](const std::string& display) {
    if (display.starts_with('/')) return connectsToUnixSocket(display);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative runtime folder is refused. With "/run/user/1000" and "wayland-0" the socket tried
    // is "/run/user/1000/wayland-0".
    if (runtime == nullptr || runtime[0] != '/') return false;
    return connectsToUnixSocket(std::string(runtime) + "/" + display);
  };
  probes.waylandPluginInstalled = [] {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
  };
  return check(probes);
}

}  // namespace tarnwick::DisplayCheck
