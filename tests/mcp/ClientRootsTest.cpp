/*
 * Checks how the roots a client reports become local paths. pathFromFileURL decodes one file URL
 * or gives nullopt, and paths applies the conversion to a whole result, skipping entries it cannot
 * use.
 */
#include <gtest/gtest.h>

#include "mcp/ClientRoots.h"

namespace tarnwick {
namespace {

using nlohmann::json;

TEST(ClientRoots, FileUrlsBecomeDecodedPaths) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///Users/me/My%20App", "/Users/me/My App"},
      {"file:///Users/me/app/", "/Users/me/app"},
      {"file://localhost/srv/x", "/srv/x"},
      {"file:///caf%C3%A9?q=1#frag", "/caf\xC3\xA9"},
      {"file:///", "/"},
      {"file:///bad%zz", std::nullopt},
      {"file:///cut%2", std::nullopt},
      {"FILE:///upper", std::nullopt},
      {"/plain/path", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(ClientRoots::pathFromFileURL(c.uri), c.path);
  }
}

TEST(ClientRoots, PathsKeepClientOrderAndSkipWhatDoesNotParse) {
  json result = json::parse(R"({"roots":[
      {"uri":"file:///Users/me/My%20App","name":"a"},
      {"uri":"/Users/me/app"},
      {"uri":""},
      {"uri":"file:///bad%zz"},
      {"uri":5},
      "junk",
      {"uri":"FILE:///Kept/As/Is"}]})");
  EXPECT_EQ(ClientRoots::paths(result),
            (std::vector<std::string>{"/Users/me/My App", "/Users/me/app", "FILE:///Kept/As/Is"}));
  EXPECT_TRUE(ClientRoots::paths(json::parse(R"({"roots":"x"})")).empty());
  EXPECT_TRUE(ClientRoots::paths(json()).empty());
}

}  // namespace
}  // namespace tarnwick
