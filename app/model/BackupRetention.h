#pragma once
// Which daily database copies stay: only names that begin with "tarnwick-"
// and end in ".sqlite" (case-sensitive) take part; sorted by name, newest day
// first, all but the first `keep` are deleted. Everything else in the folder
// (hidden partial copies, notes, other extensions) is left alone and never
// counts.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Timestamp.h"

namespace tarnwick::BackupRetention {

// The local calendar day of `date` as yyyy-MM-dd in ASCII digits: the day
// part of a copy's name.
std::string dayName(Timestamp::Date date);

// Whether a file name takes part in retention.
bool isRetained(const std::string& fileName);

// Deletes the copies beyond the newest `keep` in `folder` and returns the
// names it deleted. A folder that cannot be listed deletes nothing; a failed
// deletion is skipped. Never throws.
std::vector<std::string> prune(const std::filesystem::path& folder, std::size_t keep);

}  // namespace tarnwick::BackupRetention
