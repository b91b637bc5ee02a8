#pragma once
// Puts folder paths into one comparable form, so a project's stored folder
// and the folders an agent reports can be matched.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::PathNormalizer {

// The user's home folder: $HOME when set, else the password database's
// entry, else "/". As given, not normalised.
std::string homeFolder();

// The home folders a process may be told of: $HOME when set, and the
// account's own from the password database when it differs (a helper
// started through sudo or by a service can carry another user's HOME).
// "/" when neither is known. As given, not normalised.
std::vector<std::string> homeFolders();

// Whether `normalizedPath` (a normalize() result) is the root folder or one
// of the homeFolders(): folders that hold every repository of the user, so
// that a project linked to one would take in every unlinked folder below it.
bool isCatchAllFolder(std::string_view normalizedPath);

// A leading "~" expanded to the home folder, made absolute against the
// current folder, "." and ".." removed, symbolic links resolved in the part
// that exists, and one trailing "/" dropped (the root stays "/").
std::string normalize(std::string_view path);

// Whether `path` is `folder` or lies inside it, both normalised and compared
// ignoring case. /work/app2 is not inside /work/app.
bool isDescendant(std::string_view path, std::string_view folder);

// Whether the two paths normalise to the same text, ignoring case.
bool equal(std::string_view a, std::string_view b);

// The form isDescendant and equal compare: normalised, then lower-cased.
std::string comparable(std::string_view path);

// isDescendant on two paths already in comparable form (no file system
// access).
bool isWithin(std::string_view comparablePath, std::string_view comparableFolder);

// A leading "~" expanded and the path standardised ("." and ".." removed,
// repeated separators collapsed), one trailing "/" dropped; symbolic links
// are left alone and a relative path stays relative.
std::string standardize(std::string_view path);

}  // namespace tarnwick::PathNormalizer
