#include "core/git/GitLinker.h"

#include <array>
#include <filesystem>
#include <map>

#include <unicode/uchar.h>

#include "core/CodePoints.h"
#include "core/Text.h"
#include "core/agentsetup/Utf8.h"
#include "core/process/ProcessRunner.h"
#include "data/SettingKeys.h"

namespace tarnwick {

namespace {

// git is pointed at folders agents name. A repository's own configuration can
// ask for signatures to be shown, which runs the program named in that same
// configuration; the command-line setting wins over the repository's. Nothing
// may wait for a password on a terminal either.
//
// Reading a partial clone whose objects are missing would fetch them, and a
// fetch starts what the repository's configuration names (core.sshCommand,
// remote.*.uploadpack, an ext:: URL). Lazy fetching is off and every transport
// refused: protocol.allow alone yields to a repository's protocol.<name>.allow,
// an empty GIT_ALLOW_PROTOCOL list does not. What git cannot read locally is
// simply not there.
const std::map<std::string, std::string>& hardenedEnvironment() {
  static const std::map<std::string, std::string> environment = {
      {"GIT_TERMINAL_PROMPT", "0"},
      {"GIT_NO_LAZY_FETCH", "1"},
      {"GIT_ALLOW_PROTOCOL", ""},
      {"GIT_CONFIG_COUNT", "2"},
      {"GIT_CONFIG_KEY_0", "log.showSignature"},
      {"GIT_CONFIG_VALUE_0", "false"},
      {"GIT_CONFIG_KEY_1", "protocol.allow"},
      {"GIT_CONFIG_VALUE_1", "never"},
  };
  return environment;
}

// What selects a repository, or how git finds and reads one, when inherited
// from whoever started us: a helper started from a git hook or an app
// started from a shell with GIT_DIR set would otherwise read that repository
// whatever folder it names with -C. (git rev-parse --local-env-vars, plus the
// discovery and namespace settings.)
const std::set<std::string, std::less<>>& repositorySelectingVariables() {
  static const std::set<std::string, std::less<>> names = {
      "GIT_DIR",
      "GIT_WORK_TREE",
      "GIT_COMMON_DIR",
      "GIT_INDEX_FILE",
      "GIT_OBJECT_DIRECTORY",
      "GIT_ALTERNATE_OBJECT_DIRECTORIES",
      "GIT_NAMESPACE",
      "GIT_CEILING_DIRECTORIES",
      "GIT_DISCOVERY_ACROSS_FILESYSTEM",
      "GIT_IMPLICIT_WORK_TREE",
      "GIT_GRAFT_FILE",
      "GIT_SHALLOW_FILE",
      "GIT_REPLACE_REF_BASE",
      "GIT_NO_REPLACE_OBJECTS",
      "GIT_PREFIX",
      "GIT_INTERNAL_SUPER_PREFIX",
      "GIT_CONFIG",
      "GIT_CONFIG_PARAMETERS",
  };
  return names;
}

// ---- Scanning commit subjects ---------------------------------------------
// Subjects are outside text, so the closing-word rule is a small scanner that
// follows the boundary, white-space and case rules of ICU regular expressions.

// \s: tab, line feed, form feed, carriage return and the separators (Z).
bool isSpace(UChar32 c) {
  if (c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
  if (c < 0) return false;
  const int8_t type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Longer forms first, as the pattern's optional endings are greedy.
constexpr std::array<std::string_view, 9> closingWords = {
    "fixes", "fixed", "fix", "closes", "closed", "close", "resolves", "resolved", "resolve"};

// The offset after `word` when it stands at `at` in any letter case, or -1.
int32_t matchWord(const CodePoints& text, int32_t at, std::string_view word) {
  int32_t position = at;
  for (char expected : word) {
    if (position >= text.length()) return -1;
    int32_t next;
    const UChar32 c = text.at(position, next);
    if (c < 0 || u_foldCase(c, U_FOLD_CASE_DEFAULT) != static_cast<UChar32>(expected)) return -1;
    position = next;
  }
  return position;
}

struct ClosingMatch {
  int32_t keyStart;
  int32_t end;
};

// A closing word, white space and a key starting at `at`, or none.
std::optional<ClosingMatch> matchClosing(const CodePoints& text, int32_t at) {
  if (!text.isBoundary(at)) return std::nullopt;
  for (std::string_view word : closingWords) {
    int32_t position = matchWord(text, at, word);
    if (position < 0) continue;
    const int32_t spaces = position;
    int32_t next;
    while (position < text.length() && isSpace(text.at(position, next))) position = next;
    if (position == spaces) continue;
    const int32_t end = TaskKey::matchEnd(text, position, /*ignoringCase=*/true);
    if (end >= 0) return ClosingMatch{position, end};
  }
  return std::nullopt;
}

}  // namespace

bool GitLinker::isGitInstalled() const { return ProcessRunner::isExecutableFile(gitPath); }

std::optional<std::string> GitLinker::run(const std::vector<std::string>& arguments) const {
  if (!isGitInstalled()) return std::nullopt;
  // Messages are asked for in UTF-8 whatever the repository's
  // i18n.logOutputEncoding says.
  std::vector<std::string> all = {"-c", "i18n.logOutputEncoding=UTF-8"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  auto result = ProcessRunner::runWithout(gitPath, all, repositorySelectingVariables(), hardenedEnvironment());
  if (!result || result->exitStatus != 0) return std::nullopt;
  // A commit without an encoding header whose message is not UTF-8 comes out
  // as its raw bytes even when UTF-8 output is asked for; its keys still count.
  if (Utf8::isValid(result->standardOutput)) return std::move(result->standardOutput);
  return Utf8::repaired(result->standardOutput);
}

std::optional<std::string> GitLinker::mainWorktree(const std::string& folder) const {
  auto output = run({"-C", folder, "rev-parse", "--path-format=absolute", "--git-common-dir"});
  if (!output) return std::nullopt;
  const std::filesystem::path commonDirectory(Text::trimmed(*output));
  // A bare repository's worktrees have no main folder to resolve to.
  if (!commonDirectory.is_absolute() || commonDirectory.filename() != ".git") return std::nullopt;
  return commonDirectory.parent_path().string();
}

std::vector<GitCommit> GitLinker::log(const std::string& repoPath, const std::optional<std::string>& since) const {
  std::vector<std::string> arguments = {"-C", repoPath, "log", "--no-merges",
                                        std::string("--format=%H") + sep + "%s" + sep + "%aI"};
  if (since && !since->empty()) arguments.push_back("--since=" + *since);
  auto output = run(arguments);
  if (!output) return {};
  return parseLog(*output);
}

std::optional<std::string> GitLinker::currentBranch(const std::string& repoPath) const {
  auto output = run({"-C", repoPath, "rev-parse", "--abbrev-ref", "HEAD"});
  if (!output) return std::nullopt;
  std::string name = Text::trimmed(*output);
  if (name.empty()) return std::nullopt;
  if (name != "HEAD") return name;
  auto hash = run({"-C", repoPath, "rev-parse", "--short", "HEAD"});
  if (!hash) return std::nullopt;
  std::string shortHash = Text::trimmed(*hash);
  if (shortHash.empty()) return std::nullopt;
  return shortHash;
}

std::vector<GitCommit> GitLinker::parseLog(std::string_view output) {
  std::vector<GitCommit> commits;
  size_t start = 0;
  while (start <= output.size()) {
    size_t lf = output.find('\n', start);
    if (lf == std::string_view::npos) lf = output.size();
    std::string_view line = output.substr(start, lf - start);
    start = lf + 1;
    if (line.empty()) continue;

    std::vector<std::string_view> fields;
    size_t fieldStart = 0;
    for (;;) {
      size_t at = line.find(sep, fieldStart);
      fields.push_back(line.substr(fieldStart, at == std::string_view::npos ? std::string_view::npos : at - fieldStart));
      if (at == std::string_view::npos) break;
      fieldStart = at + 1;
    }
    if (fields.size() != 3 || fields[0].empty()) continue;
    commits.push_back(GitCommit{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
  }
  return commits;
}

std::vector<TaskKey> GitLinker::closingKeys(std::string_view subject) {
  std::vector<TaskKey> keys;
  const CodePoints text(subject);
  int32_t position = 0;
  while (position < text.length()) {
    if (auto match = matchClosing(text, position)) {
      auto captured = subject.substr(static_cast<size_t>(match->keyStart),
                                     static_cast<size_t>(match->end - match->keyStart));
      if (auto key = TaskKey::parse(captured)) keys.push_back(*key);
      position = match->end;
      continue;
    }
    int32_t next;
    text.at(position, next);
    position = next;
  }
  return keys;
}

std::vector<CommitLinkage> GitLinker::linkages(const std::vector<GitCommit>& commits,
                                               const std::set<std::string>& validPrefixes) {
  std::set<std::string> prefixes;
  for (const auto& prefix : validPrefixes) prefixes.insert(Text::uppercased(prefix));

  std::vector<CommitLinkage> result;
  for (const auto& commit : commits) {
    std::set<std::string> closing;
    for (const auto& key : closingKeys(commit.subject)) closing.insert(key.formatted());
    std::set<int64_t> seen;
    for (const auto& key : TaskKey::scan(commit.subject)) {
      if (!prefixes.count(key.prefix) || !seen.insert(key.number).second) continue;
      result.push_back(CommitLinkage{key.number, commit.hash, commit.subject, commit.authoredAt,
                                     closing.count(key.formatted()) > 0});
    }
  }
  return result;
}

std::string GitLinker::lastScanKey(const std::string& projectId) { return SettingKeys::gitLastScan(projectId); }

std::string GitLinker::scanTime(Timestamp::Date date) { return Timestamp::stringNoFraction(date); }

}  // namespace tarnwick
