#pragma once
// Which offered update may be taken: only one whose address is https on the
// maker's download host. Everything the updater opens passes through here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One item of the update feed.
struct UpdateItem {
  std::string version;
  std::string url;  // the release page; may be empty

  bool operator==(const UpdateItem&) const = default;
};

namespace UpdateHostGuard {

// Whether `url` is https (any letter case) on exactly `host` (any letter
// case; a port is not part of the host; subdomains do not match).
bool isTrusted(std::string_view url, std::string_view host);

// The first item, in feed order, whose address passes isTrusted; none when
// no item does. Pure.
std::optional<UpdateItem> bestValidUpdate(const std::vector<UpdateItem>& items, std::string_view host);

}  // namespace UpdateHostGuard

}  // namespace tarnwick
