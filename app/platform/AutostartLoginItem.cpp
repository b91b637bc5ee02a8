#include "platform/AutostartLoginItem.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "data/AppPaths.h"

namespace tarnwick {

namespace fs = std::filesystem;

AutostartLoginItem::AutostartLoginItem(fs::path program) : program_(std::move(program)) {}

fs::path AutostartLoginItem::entryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path base = config && *config && fs::path(config).is_absolute() ? fs::path(config)
                                                                            : homeDirectory() / ".config";
  return base / "autostart" / "tarnwick.desktop";
}

std::string AutostartLoginItem::execArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The value is also a key-file string: its backslashes are escaped once
  // more, and a literal percent sign is written twice.
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

bool AutostartLoginItem::isEnabled() const {
  std::ifstream in(entryPath());
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "Hidden=true") return false;
  }
  return true;
}

bool AutostartLoginItem::setEnabled(bool enabled) {
  const fs::path entry = entryPath();
  std::error_code error;
  if (!enabled) {
    fs::remove(entry, error);
    return !error;
  }
  fs::create_directories(entry.parent_path(), error);
  if (error) return false;
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=Tarnwick\n"
       << "Exec=" << execArgument(program_.string()) << "\n"
       << "X-GNOME-Autostart-enabled=true\n";
  const fs::path temporary = entry.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, entry, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace tarnwick
