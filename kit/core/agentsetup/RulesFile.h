#pragma once
// The standing instructions Tarnwick places in a repository for coding agents:
// a fixed block between two marker comments in CLAUDE.md or AGENTS.md.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// Which rules file to write.
enum class RulesTarget { claudeCode, agents };

// Every target, in the order the screens offer them.
constexpr std::array<RulesTarget, 2> allRulesTargets() { return {RulesTarget::claudeCode, RulesTarget::agents}; }
// "claudeCode", "agents".
std::string_view rawValue(RulesTarget target);
std::optional<RulesTarget> rulesTarget(std::string_view raw);
// "CLAUDE.md", "AGENTS.md".
std::string_view fileName(RulesTarget target);
// The repository folder with the target's file name appended. Pure.
std::filesystem::path url(RulesTarget target, const std::filesystem::path& repo);

namespace RulesFile {

inline constexpr std::string_view startMarker = "<!-- tarnwick:start -->";
inline constexpr std::string_view endMarker = "<!-- tarnwick:end -->";
// The block, markers included, without a final line feed.
extern const std::string_view block;

// Writes the block into `file`: replaces the first marked block in place, or
// appends it after a blank line when there is none; every other byte stays.
// A missing file (and folder) is created; the write is atomic and makes no
// backup. Throws the file system's error (a file that is not valid UTF-8, a
// named pipe or a device included) and then leaves the file as it was; a
// file that is a link leading out of its folder (the repository) is refused
// with a TarnwickError and nothing is written.
void upsert(const std::filesystem::path& file);

// The new text for a file that holds `text`. Pure.
std::string upserted(std::string_view text);

}  // namespace RulesFile

}  // namespace tarnwick
