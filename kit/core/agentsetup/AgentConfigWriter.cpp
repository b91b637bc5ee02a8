#include "core/agentsetup/AgentConfigWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include "core/JsonNesting.h"
#include "core/Text.h"
#include "core/agentsetup/AtomicFile.h"
#include "core/agentsetup/JsonPrinter.h"
#include "core/agentsetup/Utf8.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace tarnwick {

namespace {

constexpr std::string_view serverName = "tarnwick";
constexpr std::string_view tomlHeader = "[mcp_servers.tarnwick]";
// Configuration files hold other servers' tokens: new ones are private.
constexpr mode_t privateFileMode = 0600;

std::optional<std::string> readQuietly(const fs::path& file) {
  try {
    return AtomicFile::read(file);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text of every number of `text`, a document that parses, in the order
// they are written.
std::vector<std::string_view> numberTexts(std::string_view text) {
  std::vector<std::string_view> numbers;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"';) at += text[at] == '\\' ? 2 : 1;
      ++at;
    } else if (text[at] == '-' || (text[at] >= '0' && text[at] <= '9')) {
      const size_t start = at;
      while (at < text.size() && isNumberCharacter(text[at])) ++at;
      numbers.push_back(text.substr(start, at - start));
    } else {
      ++at;
    }
  }
  return numbers;
}

// A JSON configuration as a value, or none when it is not one we can rewrite
// faithfully: it does not parse, it nests deeper than the printer may
// recurse, or an object repeats a member name (only one of the two would
// survive the rewrite). With `keepNumberText`, every number is its text as
// written, held as a binary value, which the printer writes back unchanged: a
// number read as a double or a 64-bit integer loses digits beyond their
// range, the sign of -0 and the form of 1.0 or 1E5.
std::optional<json> parseConfig(const std::string& text, bool keepNumberText = false) {
  if (JsonNesting::deeperThan(text)) return std::nullopt;
  std::vector<std::set<std::string>> names;  // per open object
  bool repeated = false;
  std::vector<std::string_view> numbers;
  if (keepNumberText) numbers = numberTexts(text);
  size_t nextNumber = 0;
  bool numbersMatch = true;
  json::parser_callback_t noteNames = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      names.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      names.pop_back();
    } else if (event == json::parse_event_t::key) {
      if (!names.back().insert(parsed.get_ref<const std::string&>()).second) repeated = true;
    } else if (keepNumberText && event == json::parse_event_t::value && parsed.is_number()) {
      if (nextNumber < numbers.size()) {
        const std::string_view written = numbers[nextNumber++];
        parsed = json::binary(std::vector<std::uint8_t>(written.begin(), written.end()));
      } else {
        numbersMatch = false;
      }
    }
    return true;
  };
  json root = json::parse(text, noteNames, false);
  if (root.is_discarded() || repeated) return std::nullopt;
  if (keepNumberText && (!numbersMatch || nextNumber != numbers.size())) return std::nullopt;
  return root;
}

std::optional<toml::table> parseTOML(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// The document less the helper's entry (and a servers table left empty by
// its removal), to compare what else an edit changed.
toml::table withoutEntry(toml::table table) {
  if (auto* servers = table["mcp_servers"].as_table()) {
    servers->erase(serverName);
    if (servers->empty()) table.erase("mcp_servers");
  }
  return table;
}

std::string_view trimSpacesAndTabs(std::string_view s) {
  size_t start = s.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t");
  return s.substr(start, end - start + 1);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out.append(to);
  }
  out.append(text, start);
  return out;
}

// Backslashes first, so the backslash added before a quote is not doubled.
std::string escapeTOMLBasic(const std::string& value) {
  return replaceAll(replaceAll(value, "\\", "\\\\"), "\"", "\\\"");
}

std::string tomlBlock(const std::string& commandPath) {
  return std::string(tomlHeader) + "\ncommand = \"" + escapeTOMLBasic(commandPath) + "\"\nargs = []";
}

// A line feed inside the command would end the TOML string early and let the
// rest of the path be read as new keys or tables.
bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string jsonString(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Copies `from` (links followed) to the new file `to` with the same permission
// bits; removes a partial copy on failure.
void copyPrivately(const fs::path& from, const fs::path& to) {
  auto fail = [&](const char* what, int error) {
    throw fs::filesystem_error(what, from, to, std::error_code(error, std::generic_category()));
  };
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) fail("cannot open file to back up", errno);
  struct stat info {};
  const bool statted = ::fstat(in, &info) == 0;
  if (!statted || !S_ISREG(info.st_mode)) {
    int error = statted ? EINVAL : errno;
    ::close(in);
    fail("cannot read file to back up", error);
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    int error = errno;
    ::close(in);
    fail("cannot create backup", error);
  }
  int error = 0;
  if (::fchmod(out, info.st_mode & 07777) != 0) error = errno;
  char buffer[65536];
  while (!error) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    for (ssize_t done = 0; done < n && !error;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno != EINTR) error = errno;
      } else {
        done += w;
      }
    }
  }
  if (::close(out) != 0 && !error) error = errno;
  ::close(in);
  if (error) {
    ::unlink(to.c_str());
    fail("cannot write backup", error);
  }
}

}  // namespace

AgentConnection AgentConfigWriter::status(const AgentConfigTarget& target) const {
  std::optional<std::string> text;
  try {
    text = AtomicFile::read(target.fileURL);
  } catch (const AtomicFile::UnsuitableFile&) {
    return AgentConnection::malformed;
  } catch (const std::exception&) {
    return AgentConnection::notConnected;
  }
  if (!text || text->empty()) return AgentConnection::notConnected;

  if (target.format == AgentConfigFormat::toml) {
    if (!Utf8::isValid(*text) || !parseTOML(*text)) return AgentConnection::malformed;
    auto command = tomlTarnwickCommand(*text);
    if (!command) return AgentConnection::notConnected;
    return *command == commandPath ? AgentConnection::connected : AgentConnection::repair;
  }

  auto parsed = parseConfig(*text);
  if (!parsed || !parsed->is_object()) return AgentConnection::malformed;
  const json& root = *parsed;
  auto servers = root.find("mcpServers");
  if (servers == root.end() || !servers->is_object()) return AgentConnection::notConnected;
  auto entry = servers->find(serverName);
  if (entry == servers->end() || !entry->is_object()) return AgentConnection::notConnected;
  auto command = entry->find("command");
  if (command == entry->end() || !command->is_string()) return AgentConnection::notConnected;
  return command->get_ref<const std::string&>() == commandPath ? AgentConnection::connected
                                                                : AgentConnection::repair;
}

void AgentConfigWriter::connect(const AgentConfigTarget& target) const {
  ensureSetupAllowed();
  if (hasControlCharacter(commandPath)) throw AgentConfigError::helperMissing();
  // Root may write any file, and a rename replaces one it cannot write: the
  // person's own write bit is what says they want it left alone.
  struct stat existing {};
  if (::stat(target.fileURL.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR)) {
    throw AgentConfigError::readOnlyConfig(target.kind);
  }
  if (status(target) == AgentConnection::malformed) throw AgentConfigError::malformedConfig(target.kind);
  backUpIfPresent(target);
  if (target.format == AgentConfigFormat::toml) {
    writeTOML(target);
  } else {
    writeJSON(target);
  }
  if (status(target) != AgentConnection::connected) throw AgentConfigError::verifyFailed(target.kind);
}

std::string AgentConfigWriter::configSnippet() const {
  return "{\n"
         "  \"mcpServers\": {\n"
         "    \"tarnwick\": {\n"
         "      \"command\": " +
         jsonString(commandPath) +
         ",\n"
         "      \"args\": []\n"
         "    }\n"
         "  }\n"
         "}";
}

void AgentConfigWriter::ensureSetupAllowed() const {
  if (!setupAllowed) throw AgentConfigError::transientLocation();
}

std::string AgentConfigWriter::backupStamp(std::chrono::system_clock::time_point date) {
  using namespace std::chrono;
  auto sinceEpoch = floor<milliseconds>(date.time_since_epoch());
  auto secondsPart = floor<seconds>(sinceEpoch);
  auto millis = (sinceEpoch - secondsPart).count();
  std::time_t t = static_cast<std::time_t>(secondsPart.count());
  std::tm local {};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
  return text;
}

std::string AgentConfigWriter::upsertTOMLTable(std::string_view text, std::string_view header,
                                               std::string_view block) {
  std::vector<std::string_view> lines = splitLines(text);
  auto start = std::find_if(lines.begin(), lines.end(),
                            [&](std::string_view line) { return trimSpacesAndTabs(line) == header; });
  if (start != lines.end()) {
    auto end = std::find_if(start + 1, lines.end(), [](std::string_view line) {
      return trimSpacesAndTabs(line).starts_with("[");
    });
    std::string out;
    bool first = true;
    auto add = [&](std::string_view piece) {
      if (!first) out += '\n';
      first = false;
      out += piece;
    };
    for (auto it = lines.begin(); it != start; ++it) add(*it);
    add(block);
    for (auto it = end; it != lines.end(); ++it) add(*it);
    return out;
  }

  return Text::appendedAsSection(text, block);
}

std::optional<std::string> AgentConfigWriter::tomlTarnwickCommand(std::string_view text) {
  std::vector<std::string_view> lines = splitLines(text);
  auto header = std::find_if(lines.begin(), lines.end(),
                             [](std::string_view line) { return trimSpacesAndTabs(line) == tomlHeader; });
  if (header == lines.end()) return std::nullopt;
  for (auto it = header + 1; it != lines.end(); ++it) {
    std::string_view line = trimSpacesAndTabs(*it);
    if (line.starts_with("[")) return std::nullopt;
    size_t equals = line.find('=');
    if (!line.starts_with("command") || equals == std::string_view::npos) continue;
    std::string value = stripQuotes(trimSpacesAndTabs(line.substr(equals + 1)));
    return replaceAll(replaceAll(value, "\\\"", "\""), "\\\\", "\\");
  }
  return std::nullopt;
}

std::string AgentConfigWriter::stripQuotes(std::string_view text) {
  if (text.starts_with('"')) text.remove_prefix(1);
  if (text.ends_with('"')) text.remove_suffix(1);
  return std::string(text);
}

void AgentConfigWriter::backUpIfPresent(const AgentConfigTarget& target) const {
  std::error_code ec;
  if (!fs::exists(target.fileURL, ec)) return;

  // Backups hold other servers' tokens: a folder we make is the user's alone.
  const fs::path folder = backupsDirectory.has_filename() ? backupsDirectory : backupsDirectory.parent_path();
  if (fs::create_directories(folder)) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);

  fs::path backup = backupsDirectory / (std::string(rawValue(target.kind)) + "-" +
                                        backupStamp(std::chrono::system_clock::now()) + "." +
                                        target.backupExtension());
  fs::remove_all(backup, ec);  // two backups in one millisecond: the newer one wins
  copyPrivately(target.fileURL, backup);
  pruneBackups(target.kind, 10);
}

void AgentConfigWriter::writeJSON(const AgentConfigTarget& target) const {
  json root = json::object();
  auto text = AtomicFile::read(target.fileURL);
  if (text && !text->empty()) {
    auto parsed = parseConfig(*text, true);
    if (!parsed || !parsed->is_object()) throw AgentConfigError::malformedConfig(target.kind);
    root = std::move(*parsed);
  }

  json servers = json::object();
  if (auto found = root.find("mcpServers"); found != root.end() && found->is_object()) servers = *found;

  json entry = json::object();
  entry["command"] = commandPath;
  entry["args"] = json::array();
  if (target.entryIncludesType) entry["type"] = "stdio";
  servers[std::string(serverName)] = entry;
  root["mcpServers"] = servers;

  std::string bytes = JsonPrinter::pretty(root);
  ensureParent(target.fileURL);
  AtomicFile::write(target.fileURL, bytes, privateFileMode);
}

void AgentConfigWriter::writeTOML(const AgentConfigTarget& target) const {
  std::string old = readQuietly(target.fileURL).value_or("");
  auto before = parseTOML(old);
  if (!before) throw AgentConfigError::malformedConfig(target.kind);
  std::string updated = upsertTOMLTable(old, tomlHeader, tomlBlock(commandPath));
  // The line edit keeps the person's comments and layout, but it reads lines,
  // not TOML: a header inside a multi-line string or a table holding a
  // multi-line array would come out broken. Only a result that parses, holds
  // the entry and changes nothing else is written.
  auto after = parseTOML(updated);
  const bool sound = after && (*after)["mcp_servers"][serverName]["command"].value<std::string>() == commandPath &&
                     tomlTarnwickCommand(updated) == commandPath && withoutEntry(*after) == withoutEntry(*before);
  if (!sound) throw AgentConfigError::uneditableConfig(target.kind);
  ensureParent(target.fileURL);
  AtomicFile::write(target.fileURL, updated, privateFileMode);
}

void AgentConfigWriter::ensureParent(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

void AgentConfigWriter::pruneBackups(AgentKind kind, size_t keep) const {
  const std::string prefix = std::string(rawValue(kind)) + "-";
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(backupsDirectory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  if (names.size() <= keep) return;
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i + keep < names.size(); ++i) {
    std::error_code ignored;
    fs::remove(backupsDirectory / names[i], ignored);
  }
}

}  // namespace tarnwick
