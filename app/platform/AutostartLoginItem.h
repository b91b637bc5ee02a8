#pragma once
// Starting at log-in the freedesktop way: an autostart entry
// "<config>/autostart/tarnwick.desktop" ($XDG_CONFIG_HOME, else ~/.config)
// that runs the bundle's program.
#include <filesystem>

#include "model/platform/LoginItem.h"

namespace tarnwick {

class AutostartLoginItem : public LoginItem {
 public:
  // `program` is what the entry starts (the bundle's Contents/MacOS/Tarnwick).
  explicit AutostartLoginItem(std::filesystem::path program);

  // True when the entry exists and is not hidden.
  bool isEnabled() const override;
  // Writes the entry atomically, or removes it.
  bool setEnabled(bool enabled) override;

  // Where the entry lives for the current environment.
  static std::filesystem::path entryPath();
  // `path` as one Exec argument: in double quotes with the double quote,
  // backquote, dollar sign and backslash escaped, then with the key file's
  // own escaping of backslashes, and "%" doubled.
  static std::string execArgument(const std::string& path);

 private:
  std::filesystem::path program_;
};

}  // namespace tarnwick
