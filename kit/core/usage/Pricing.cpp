/*
 * Finds the price file and decodes it once per process. shared() asks resourcePath() for a
 * location, which prefers the override, then the installed layout, then the source tree, and
 * passes it to load(), where a failure ends in an empty table.
 */
#include "core/usage/Pricing.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace tarnwick::Pricing {

namespace {

// Guards overridePath, which one thread may set while another is resolving the path.
std::mutex overrideMutex;
std::optional<std::filesystem::path> overridePath;

std::optional<std::filesystem::path> executableDirectory() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return std::nullopt;
  return exe.parent_path();
}

bool isFile(const std::filesystem::path& path) {
  // With the error_code overload, a path that cannot be examined gives false instead of an
  // exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

PricingTable load(const std::filesystem::path& file) {
  try {
    if (!isFile(file)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return PricingTable::decode(text).value_or(PricingTable{});
  } catch (...) {
    return {};
  }
}

std::filesystem::path bundledPath(const std::filesystem::path& executableDirectory) {
  // Works on the text alone: /opt/app/bin gives a path under /opt/app/Resources, with no disk
  // access.
  return (executableDirectory / ".." / "Resources" / "TarnwickKit_TarnwickCore.bundle" / "Pricing.json")
      .lexically_normal();
}

std::optional<std::filesystem::path> resourcePath() {
  {
    std::lock_guard lock(overrideMutex);
    // Returned without an existence check, so an override naming a missing file leads to the empty
    // table, not to the default search.
    if (overridePath) return overridePath;
  }
  if (auto dir = executableDirectory()) {
    auto bundled = bundledPath(*dir);
    if (isFile(bundled)) return bundled;
  }
  // A run from the build tree: the file beside the sources.
  auto beside = std::filesystem::path(TARNWICK_PRICING_SOURCE_FILE);
  if (isFile(beside)) return beside;
  return std::nullopt;
}

void overrideResourcePath(std::optional<std::filesystem::path> file) {
  std::lock_guard lock(overrideMutex);
  overridePath = std::move(file);
}

const PricingTable& shared() {
  static const PricingTable table = [] {
    auto path = resourcePath();
    return path ? load(*path) : PricingTable{};
  }();
  return table;
}

}  // namespace tarnwick::Pricing
