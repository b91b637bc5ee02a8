#pragma once
// Tarnwick's own files hold the person's tasks, notes and agents' sessions:
// the folders that hold them are the owner's alone (0700) and so is every
// file in them (0600), whatever the umask. Files and folders left readable
// by an older build are tightened when they belong to the user running us;
// anything that belongs to somebody else is left exactly as it is.

#include <filesystem>

namespace tarnwick::PrivateFiles {

inline constexpr unsigned folderMode = 0700;
inline constexpr unsigned fileMode = 0600;

// Creates `folder` and its missing parents; the folder itself is made
// 0700 (parents get the usual mode), and an existing one of ours loses its
// group and other bits. Throws std::filesystem::filesystem_error when it
// cannot be made or is not a folder.
void makeFolder(const std::filesystem::path& folder);

// Takes group and other bits off what is at `path` (a link is followed)
// when it exists and belongs to this user. Never throws; does nothing
// otherwise.
void tighten(const std::filesystem::path& path);

// The outermost folder on the way to `file` that this user cannot search
// (the one to name: all below it is out of reach because of it), else
// `file`'s own folder.
std::filesystem::path unsearchableFolder(const std::filesystem::path& file);

}  // namespace tarnwick::PrivateFiles
