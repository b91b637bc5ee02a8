// The guard over offered updates.
#include <gtest/gtest.h>

#include "model/UpdateHostGuard.h"

namespace tarnwick {
namespace {

// Checks which update links are let through and which item is picked from a feed of several.
TEST(UpdateHostGuard, OnlyHttpsOnTheDownloadHostPasses) {
  const std::string host = "downloads.tarnwick.app";
  struct Case {
    const char* url;
    bool trusted;
  } cases[] = {
      {"https://downloads.tarnwick.app/releases/2.0", true},
      {"HTTPS://downloads.tarnwick.app/releases/2.0", true},
      {"https://DOWNLOADS.Tarnwick.APP/releases/2.0", true},
      {"https://downloads.tarnwick.app:8443/releases/2.0", true},
      {"http://downloads.tarnwick.app/releases/2.0", false},
      {"https://cdn.downloads.tarnwick.app/releases/2.0", false},
      {"https://downloads.tarnwick.app.evil.example/releases/2.0", false},
      {"https://user@evil.example/downloads.tarnwick.app", false},
      {"file:///downloads.tarnwick.app", false},
      {"", false},
  };
  // The host has to match as a whole, though letter case and port do not matter: a subdomain in
  // front, a longer name behind, or the host's name in the path all fail. The url is streamed so a
  // failure names its case.
  for (const Case& c : cases) EXPECT_EQ(UpdateHostGuard::isTrusted(c.url, host), c.trusted) << c.url;
}

TEST(UpdateHostGuard, FirstQualifyingItemWinsInFeedOrder) {
  const std::string host = "downloads.tarnwick.app";
  const std::vector<UpdateItem> feed{{"3.0", "https://elsewhere.example/3.0"},
                                     {"2.0", "https://downloads.tarnwick.app/2.0"},
                                     {"2.5", "https://downloads.tarnwick.app/2.5"}};
  // 3.0 fails on its host. 2.0 and 2.5 both pass, and the earlier entry wins, so versions are not
  // compared.
  EXPECT_EQ(UpdateHostGuard::bestValidUpdate(feed, host), feed[1]);
  EXPECT_EQ(UpdateHostGuard::bestValidUpdate({}, host), std::nullopt);
  EXPECT_EQ(UpdateHostGuard::bestValidUpdate({{"2.0", "http://downloads.tarnwick.app/2.0"}}, host), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
