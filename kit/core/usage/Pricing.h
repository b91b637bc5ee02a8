#pragma once
// The process-wide price table, read from the Pricing.json that ships beside the
// program. Loaded once; a missing or broken file silently gives the empty table
// (every model unpriced), and nothing is retried until the next start.

#include <filesystem>
#include <optional>

#include "core/usage/PricingTable.h"

namespace tarnwick::Pricing {

// The table, loaded on first use under a once-only guard, so concurrent first
// callers read the file once and all see the same value. The reference stays
// valid and unchanged for the life of the process; callers copy it and pass the
// copy on. Never throws.
const PricingTable& shared();

// Reads and decodes one price file: the empty table when the file is missing,
// unreadable or invalid. Never throws.
PricingTable load(const std::filesystem::path& file);

// Where shared() reads from: the override when one is set, else the first file
// that exists of <exe dir>/../Resources/TarnwickKit_TarnwickCore.bundle/Pricing.json
// (the installed layout) and the Pricing.json beside this library's sources (so
// programs run straight from a build folder find it). Absent when none exists.
std::optional<std::filesystem::path> resourcePath();

// Where the installed layout keeps the price file for a program in the given
// folder: <dir>/../Resources/TarnwickKit_TarnwickCore.bundle/Pricing.json (the
// app in Contents/MacOS and the helper in Contents/Helpers share it).
std::filesystem::path bundledPath(const std::filesystem::path& executableDirectory);

// Points shared() at another file (tests). Takes effect only before the first
// call to shared(); std::nullopt restores the default search.
void overrideResourcePath(std::optional<std::filesystem::path> file);

}  // namespace tarnwick::Pricing
