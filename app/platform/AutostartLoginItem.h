#pragma once
// Starting at log-in the freedesktop way: an autostart entry
// "<config>/autostart/tarnwick.desktop" ($XDG_CONFIG_HOME, else ~/.config)
// that runs the bundle's program.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/platform/LoginItem.h"

namespace tarnwick {

class AutostartLoginItem : public LoginItem {
 public:
  // `program` is what the entry starts (the bundle's Contents/MacOS/Tarnwick).
  explicit AutostartLoginItem(std::filesystem::path program);

  // Enabled exactly when the entry exists, is not Hidden=true and its Exec
  // runs `program`; otherwise not registered.
  LoginItemStatus status() const override;
  // Writes the entry atomically (a failed write leaves the old one), or
  // removes it.
  bool setEnabled(bool enabled) override;

  // Where the entry lives for the current environment.
  static std::filesystem::path entryPath();
  // `path` as one Exec argument: in double quotes with the double quote,
  // backquote, dollar sign and backslash escaped, then with the key file's
  // own escaping of backslashes, and "%" doubled.
  static std::string execArgument(const std::string& path);
  // An Exec value as written in the file, read back into its arguments the
  // way a launcher does (key-file unescaping, quoting, "%%"; field codes such
  // as %f dropped). Nothing when the quoting is broken.
  static std::optional<std::vector<std::string>> execArguments(const std::string& value);

 private:
  std::filesystem::path program_;
};

}  // namespace tarnwick
