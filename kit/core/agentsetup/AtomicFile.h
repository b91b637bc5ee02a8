#pragma once
// Reading and replacing whole files that belong to the person or to other
// programs (agent configurations, a repository's CLAUDE.md). A replacement is
// atomic: readers see the old bytes or the new ones, never a mix.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tarnwick::AtomicFile {

// Larger than any configuration or rules file a person keeps.
inline constexpr size_t maxReadBytes = size_t{64} << 20;

// What read() throws for a path that, links followed, is not a plain file (a
// named pipe, a device, a folder) or is a file larger than maxReadBytes: such
// a thing is no configuration or rules file, and reading it could block or
// never end.
class UnsuitableFile : public std::filesystem::filesystem_error {
 public:
  using std::filesystem::filesystem_error::filesystem_error;
};

// The whole file, following symbolic links. None when nothing exists at the
// path (a dangling link included); throws UnsuitableFile as said above and
// std::filesystem::filesystem_error for any other failure (no permission).
// Never waits for a writer.
std::optional<std::string> read(const std::filesystem::path& file);

// The file a path finally names once symbolic links at the path itself are
// followed (a link kept in a dotfiles repository leads to the real file). A path
// that is not a link is returned as it is. Throws filesystem_error on a loop.
std::filesystem::path followLinks(const std::filesystem::path& file);

// Replaces the contents of `file` with `bytes`: writes a temporary file beside
// the real file (links followed), flushes it to disk and renames it over the
// real file, so a link stays a link. The new file keeps the old file's
// owner, group and permission bits; a new file gets `newFileMode` (less the
// umask). A file with more than one name (a hard link), or one whose owner and
// group this process cannot give the new file, is instead written over in
// place, not atomically, so every name sees the new bytes and nothing of the
// file changes hands. The parent folder must exist. Throws filesystem_error;
// after a failed replacement the old file is unchanged and the temporary file
// is gone.
void write(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode);

}  // namespace tarnwick::AtomicFile
