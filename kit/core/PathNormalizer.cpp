/*
 * Turns folder paths as callers give them into text that can be matched. A leading tilde is
 * expanded first; standardize then cleans the text without looking at the folders on disk, while
 * normalize also uses the current folder and resolves links. comparable lower-cases what normalize
 * returns, and isDescendant and equal compare two such results. The one piece of state is the
 * account's home, kept after its first lookup.
 */
#include "core/PathNormalizer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/Text.h"

namespace tarnwick::PathNormalizer {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> lookUpAccountHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // A return of 0 with a null result means that no entry exists for the user, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
      *result->pw_dir) {
    // pw_dir points into buffer, which is freed on return, so the text is copied out.
    return std::string(result->pw_dir);
  }
  return std::nullopt;
}

// The account's home from the password database, looked up once: every
// project resolution asks, and the process's account does not change.
const std::optional<std::string>& accountHomeFolder() {
  // A failed lookup is kept too: later calls get the same empty optional without asking again.
  static const std::optional<std::string> home = lookUpAccountHome();
  return home;
}

}  // namespace

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return accountHomeFolder().value_or("/");
}

std::vector<std::string> homeFolders() {
  std::vector<std::string> folders;
  if (const char* home = std::getenv("HOME"); home && *home) folders.emplace_back(home);
  // The comparison is on raw text, so "/home/x" and "/home/x/" both stay in the list.
  if (const std::optional<std::string>& account = accountHomeFolder();
      account && (folders.empty() || folders.front() != *account)) {
    folders.push_back(*account);
  }
  if (folders.empty()) folders.emplace_back("/");
  return folders;
}

namespace {

std::string expandTilde(std::string_view path) {
  if (path == "~") return homeFolder();
  // "~/src" becomes the home plus "/src". "~name/src" is left as it is and later counts as a
  // relative path.
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return homeFolder() + std::string(path.substr(1));
  return std::string(path);
}

std::string dropTrailingSlash(std::string text) {
  // The length test keeps the root "/" from becoming empty.
  if (text.size() >= 2 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string standardize(std::string_view path) {
  const std::string expanded = expandTilde(path);
  if (expanded.empty()) return expanded;
  std::string text = fs::path(expanded).lexically_normal().string();
  if (text == ".") return ".";
  return dropTrailingSlash(std::move(text));
}

std::string normalize(std::string_view path) {
  fs::path absolute(expandTilde(path));
  if (absolute.is_relative()) {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    // An empty path is relative as well and ends up as the current folder, so callers for whom
    // empty means "no folder" must filter it out first.
    absolute = (error ? fs::path("/") : cwd) / absolute;
  }
  // ".." is removed from the text before links are followed: /a/link/../b becomes /a/b wherever
  // link points.
  fs::path standard = absolute.lexically_normal();
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(standard, error);
  if (error) resolved = standard;
  return dropTrailingSlash(resolved.string());
}

bool isCatchAllFolder(std::string_view normalizedPath) {
  if (normalizedPath == "/") return true;
  for (const auto& home : homeFolders()) {
    // homeFolders() returns paths as given, so each is normalised here; otherwise a home reached
    // through a link would not equal the resolved argument.
    if (normalizedPath == normalize(home)) return true;
  }
  return false;
}

std::string comparable(std::string_view path) { return Text::lowercased(normalize(path)); }

bool isWithin(std::string_view comparablePath, std::string_view comparableFolder) {
  if (comparablePath == comparableFolder) return true;
  // The root already ends in the separator. The test below would look for a second "/" at index 1
  // of "/work" and fail.
  if (!comparableFolder.empty() && comparableFolder.back() == '/') return comparablePath.starts_with(comparableFolder);
  // For folder /work/app the character at index 9 decides: "/" in /work/app/src, "2" in
  // /work/app2. The size test keeps that index in range.
  return comparablePath.size() > comparableFolder.size() && comparablePath.starts_with(comparableFolder) &&
         comparablePath[comparableFolder.size()] == '/';
}

bool isDescendant(std::string_view path, std::string_view folder) {
  return isWithin(comparable(path), comparable(folder));
}

bool equal(std::string_view a, std::string_view b) { return comparable(a) == comparable(b); }

}  // namespace tarnwick::PathNormalizer
