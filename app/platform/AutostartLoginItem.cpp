/*
 * Starts the program at login through a desktop entry in the user's autostart folder, and reads
 * that entry back to tell whether it is in force. Nothing is cached: status parses the file at
 * each call, and setEnabled writes or removes it. execArgument and execArguments are a pair, one
 * quoting the program's path for the Exec line and the other undoing it, so a change to one must
 * be matched in the other or a fresh entry reads as not registered.
 */
#include "platform/AutostartLoginItem.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include "data/AppPaths.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Blank text has to stop here, as substr would throw for a start of npos.
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The escapes of a key-file string value: \s \n \t \r \\.
std::string unescapedValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // Unknown pairs keep their backslash, so \" reaches execArguments intact and is resolved
      // there as a quoting escape.
      default: out += '\\'; out += next; break;
    }
  }
  return out;
}

}  // namespace

AutostartLoginItem::AutostartLoginItem(fs::path program) : program_(std::move(program)) {}

fs::path AutostartLoginItem::entryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative value falls back to .config in the home directory.
  const fs::path base = config && *config && fs::path(config).is_absolute() ? fs::path(config)
                                                                            : homeDirectory() / ".config";
  return base / "autostart" / "tarnwick.desktop";
}

// Two layers of escaping: /opt/a$b is first quoted as "/opt/a\$b" and then stored as "/opt/a\\$b".
// A single backslash in the path ends up as four.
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

// Undoes the key-file layer first, then the quoting. Broken quoting gives nullopt, while a blank
// value gives an empty list.
std::optional<std::vector<std::string>> AutostartLoginItem::execArguments(const std::string& value) {
  const std::string text = unescapedValue(value);
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool fieldCode = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      // An argument made of a field code alone is dropped, but "" is kept as an empty argument.
      if (inArgument && !(fieldCode && current.empty())) arguments.push_back(current);
      current.clear();
      inArgument = fieldCode = false;
    } else if (c == '"') {
      inArgument = true;
      bool closed = false;
      for (++i; i < text.size(); ++i) {
        const char q = text[i];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          if (i + 1 == text.size()) return std::nullopt;
          const char escaped = text[++i];
          // Within quotes a backslash may only precede these four characters; anything else makes
          // the whole value malformed.
          if (escaped != '"' && escaped != '`' && escaped != '$' && escaped != '\\') return std::nullopt;
          current += escaped;
        } else if (q == '%') {
          // Two percent signs become one, and a lone one inside quotes is kept literally.
          if (i + 1 < text.size() && text[i + 1] == '%') ++i;
          current += '%';
        } else {
          current += q;
        }
      }
      if (!closed) return std::nullopt;
    } else if (c == '%') {
      inArgument = true;
      if (i + 1 < text.size() && text[i + 1] == '%') {
        current += '%';
        ++i;
      } else {
        // A field code (%f, %u, ...): the launcher's own, not ours.
        ++i;
        // Skips the code's letter. In app %f the second argument vanishes, while app%f still
        // yields app.
        fieldCode = true;
      }
    } else {
      inArgument = true;
      current += c;
    }
  }
  // The last argument has no space after it to end it, so it is added here under the same rule.
  if (inArgument && !(fieldCode && current.empty())) arguments.push_back(current);
  return arguments;
}

LoginItemStatus AutostartLoginItem::status() const {
  std::ifstream in(entryPath());
  if (!in) return LoginItemStatus::notRegistered;
  bool inEntryGroup = false;
  bool hidden = false;
  std::optional<std::string> exec;
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of CRLF files, which would otherwise spoil the group comparison
    // below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Other groups may hold an Exec key of their own, so keys count only under this exact
      // header.
      inEntryGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntryGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    // A repeated key replaces the earlier value, so the last one decides.
    if (key == "Hidden") hidden = value == "true";
    if (key == "Exec") exec = value;
  }
  if (hidden || !exec) return LoginItemStatus::notRegistered;
  const auto arguments = execArguments(*exec);
  if (!arguments || arguments->empty()) return LoginItemStatus::notRegistered;
  // Compares the paths as text, with . and .. resolved but symbolic links not followed. An entry
  // naming another copy of the program therefore counts as not registered.
  return fs::path(arguments->front()).lexically_normal() == program_.lexically_normal()
             ? LoginItemStatus::enabled
             : LoginItemStatus::notRegistered;
}

bool AutostartLoginItem::setEnabled(bool enabled) {
  const fs::path entry = entryPath();
  std::error_code error;
  if (!enabled) {
    // Removing a file that does not exist is no error, so switching off twice succeeds both times.
    fs::remove(entry, error);
    return !error;
  }
  // A folder that already exists is no error either.
  fs::create_directories(entry.parent_path(), error);
  if (error) return false;
  const std::string text = "[Desktop Entry]\nType=Application\nName=Tarnwick\nExec=" + execArgument(program_.string()) +
                           "\nX-GNOME-Autostart-enabled=true\n";
  // Written aside and put in place by commit, so a failure leaves any earlier entry whole.
  QSaveFile out(QString::fromStdString(entry.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(QByteArray::fromStdString(text)) != static_cast<qint64>(text.size())) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace tarnwick
