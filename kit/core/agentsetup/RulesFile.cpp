/*
 * Maps each rules target to its identifier and file name, and keeps the marked block in such a
 * file current. upsert works in a fixed order: refuse a link that leads outside the folder, read,
 * check the encoding, compute the new text with upserted, then create the folder and write. The
 * checks come before the first change on disk, so a refused file keeps its content.
 */
#include "core/agentsetup/RulesFile.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/TarnwickError.h"
#include "core/Text.h"
#include "core/agentsetup/AtomicFile.h"
#include "core/agentsetup/Utf8.h"

namespace fs = std::filesystem;

namespace tarnwick {

std::string_view rawValue(RulesTarget target) {
  return target == RulesTarget::claudeCode ? "claudeCode" : "agents";
}

// Searches through rawValue instead of a second table, so the two directions agree. The match is
// exact: "agents" is found, "Agents" gives none.
std::optional<RulesTarget> rulesTarget(std::string_view raw) {
  for (RulesTarget t : allRulesTargets()) {
    if (rawValue(t) == raw) return t;
  }
  return std::nullopt;
}

std::string_view fileName(RulesTarget target) {
  return target == RulesTarget::claudeCode ? "CLAUDE.md" : "AGENTS.md";
}

fs::path url(RulesTarget target, const fs::path& repo) { return repo / fileName(target); }

namespace RulesFile {

const std::string_view block =
    "<!-- tarnwick:start -->\n"
    "## Task tracking (Tarnwick)\n"
    "This project is tracked in Tarnwick through the `tarnwick` MCP server.\n"
    "- At the start of every session, call `get_context` before doing anything else.\n"
    "- Pick work with `next_task`. Don't start untracked work: add it with `add_tasks` first.\n"
    "- As you work, use `update_task` to tick acceptance criteria, record files touched, and link commits.\n"
    "- Log defects you notice with `report_bug` instead of silently fixing unrelated code.\n"
    "- Put the task key (e.g. TW-12) in every commit message.\n"
    "- Before you stop, call `add_note` with what you did, what you decided and what is left.\n"
    "<!-- tarnwick:end -->";

// Text whose first marked block is already current comes back unchanged, so repeated runs do not
// pile up blocks.
std::string upserted(std::string_view text) {
  size_t start = text.find(startMarker);
  if (start != std::string_view::npos) {
    // Searching from past the start marker ignores an end marker that stands earlier in the text.
    size_t end = text.find(endMarker, start + startMarker.size());
    if (end != std::string_view::npos) {
      std::string out(text.substr(0, start));
      out += block;
      out += text.substr(end + endMarker.size());
      return out;
    }
  }
  return Text::appendedAsSection(text, block);
}

namespace {

// Compares whole path components, so /work/repo2 is not within /work/repo, as a plain text prefix
// would suggest. A folder counts as within itself.
bool isWithin(const fs::path& path, const fs::path& folder) {
  auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  // A folder written with a trailing slash ends in an empty component, which the path need not
  // match.
  return folderEnd == folder.end() || (std::next(folderEnd) == folder.end() && folderEnd->empty());
}

// A repository is outside content: its CLAUDE.md may be a link to any file
// the person owns (../../.gitconfig), and the block must not land there.
void refuseLinkOutOfRepository(const fs::path& file) {
  std::error_code ec;
  // symlink_status looks at the link itself; a regular or missing file needs no further check.
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return;
  // A bare file name has an empty parent, which stands for the current folder. Both sides are made
  // canonical, so a repository reached through a link still compares equal.
  const fs::path repository = fs::weakly_canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  const fs::path target = fs::weakly_canonical(AtomicFile::followLinks(file));
  if (!isWithin(target, repository)) {
    throw TarnwickError::invalidArgument(file.filename().string() +
                                         " links to a file outside the repository, so Tarnwick didn't change it.");
  }
}

}  // namespace

void upsert(const fs::path& file) {
  refuseLinkOutOfRepository(file);
  std::string text = AtomicFile::read(file).value_or("");
  if (!Utf8::isValid(text)) {
    throw fs::filesystem_error("file is not valid UTF-8", file,
                               std::make_error_code(std::errc::illegal_byte_sequence));
  }
  std::string updated = upserted(text);
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  // A rules file is shared through the repository, so a new one gets the usual
  // permissions (0666 less the umask).
  AtomicFile::write(file, updated, 0666);
}

}  // namespace RulesFile

}  // namespace tarnwick
