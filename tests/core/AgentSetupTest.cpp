// The pure parts of agent set-up: targets, error sentences, the TOML line
// editing, the JSON printer, the snippet and the backup stamp.
#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/agentsetup/AgentConfigError.h"
#include "core/agentsetup/AgentConfigTargets.h"
#include "core/agentsetup/AgentConfigWriter.h"
#include "core/agentsetup/ClaudeCodeSetup.h"
#include "core/agentsetup/JsonPrinter.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

// The order counts as well as the contents, since ClaudeDesktopFollowsXdgConfigHome below also
// picks entries by index.
TEST(AgentConfigTargets, ListsTheFourFilesInOrder) {
  auto targets = AgentConfigTargets::all("/home/u");
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0], (AgentConfigTarget{AgentKind::claudeCode, "/home/u/.claude.json", AgentConfigFormat::json, true}));
  EXPECT_EQ(targets[1], (AgentConfigTarget{AgentKind::cursor, "/home/u/.cursor/mcp.json", AgentConfigFormat::json, false}));
  EXPECT_EQ(targets[2], (AgentConfigTarget{AgentKind::codex, "/home/u/.codex/config.toml", AgentConfigFormat::toml, false}));
  EXPECT_EQ(targets[3], (AgentConfigTarget{AgentKind::claudeDesktop, "/home/u/.config/Claude/claude_desktop_config.json",
                                           AgentConfigFormat::json, false}));
  // Looking a target up by its kind must give the very entry the list holds, so all() and target()
  // can't drift apart. Both calls leave out the configuration folder and so rely on the same
  // default, /home/u/.config.
  for (const auto& t : targets) {
    EXPECT_EQ(t.backupExtension(), t.kind == AgentKind::codex ? "toml" : "json");
    EXPECT_EQ(AgentConfigTargets::target(t.kind, "/home/u"), t);
  }
}

// Only the desktop app reads its file from the XDG configuration folder; an
// unset, empty or relative XDG_CONFIG_HOME means ~/.config.
TEST(AgentConfigTargets, ClaudeDesktopFollowsXdgConfigHome) {
  // The environment is handed over as a map, so the XDG_CONFIG_HOME of the shell running the tests
  // has no influence.
  const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
      {{}, "/home/u/.config"},
      {{{"XDG_CONFIG_HOME", ""}}, "/home/u/.config"},
      {{{"XDG_CONFIG_HOME", "rel/conf"}}, "/home/u/.config"},
      {{{"XDG_CONFIG_HOME", "/srv/conf"}}, "/srv/conf"},
  };
  for (const auto& [environment, expected] : cases) {
    const auto configHome = AgentConfigTargets::configHome("/home/u", environment);
    EXPECT_EQ(configHome, expected);
    const auto targets = AgentConfigTargets::all("/home/u", configHome);
    // With XDG_CONFIG_HOME set to /srv/conf this must be
    // /srv/conf/Claude/claude_desktop_config.json; the other three rows keep the path under
    // /home/u/.config.
    EXPECT_EQ(AgentConfigTargets::target(AgentKind::claudeDesktop, "/home/u", configHome).fileURL,
              std::filesystem::path(expected) / "Claude" / "claude_desktop_config.json");
    // The other three files hang off the home folder itself, so they must stay put even in the row
    // that moves the configuration folder.
    EXPECT_EQ(targets[0].fileURL, "/home/u/.claude.json");
    EXPECT_EQ(targets[1].fileURL, "/home/u/.cursor/mcp.json");
    EXPECT_EQ(targets[2].fileURL, "/home/u/.codex/config.toml");
  }
}

// Each raw value must lead back to its kind, and the sequence matches that of the targets list.
TEST(AgentKind, RawValuesAreTheAgentsActorIds) {
  std::vector<std::string_view> raws;
  for (AgentKind k : allAgentKinds()) {
    raws.push_back(rawValue(k));
    EXPECT_EQ(agentKind(rawValue(k)), k);
  }
  EXPECT_EQ(raws, (std::vector<std::string_view>{"claude_code", "cursor", "codex", "claude_desktop"}));
  // The lookup is case-sensitive: "cursor" names a kind, "Cursor" gives an empty result.
  EXPECT_FALSE(agentKind("Cursor"));
}

TEST(AgentConfigError, SentencesAndEquality) {
  EXPECT_STREQ(AgentConfigError::malformedConfig(AgentKind::cursor).what(),
               "That config file isn't valid, so Tarnwick didn't change it. Fix it or open it, then try again.");
  EXPECT_STREQ(AgentConfigError::verifyFailed(AgentKind::codex).what(),
               "Tarnwick wrote the config but couldn't confirm the change. Open the file to check it.");
  EXPECT_STREQ(AgentConfigError::helperMissing().what(),
               "Tarnwick couldn't find its MCP helper. Reinstall Tarnwick and try again.");
  EXPECT_STREQ(AgentConfigError::transientLocation().what(),
               "Tarnwick is running from outside your Applications folder, so it didn't set up your agents. "
               "Move Tarnwick to Applications, open it from there, then try again.");
  // Both the sort of error and the agent take part in equality. The next two lines change one of
  // them at a time, and either change is enough to make the errors differ.
  EXPECT_EQ(AgentConfigError::verifyFailed(AgentKind::codex), AgentConfigError::verifyFailed(AgentKind::codex));
  EXPECT_FALSE(AgentConfigError::verifyFailed(AgentKind::codex) == AgentConfigError::verifyFailed(AgentKind::cursor));
  EXPECT_FALSE(AgentConfigError::verifyFailed(AgentKind::codex) == AgentConfigError::malformedConfig(AgentKind::codex));
}

TEST(ClaudeCodeSetup, AddArgumentsAndMethod) {
  // The "--" ends option parsing, so whatever follows is taken as the command to register even
  // when it begins with a dash.
  EXPECT_EQ(ClaudeCodeSetup::addArguments("/p/tarnwick-mcp"),
            (std::vector<std::string>{"mcp", "add", "--scope", "user", "tarnwick", "--", "/p/tarnwick-mcp"}));
  // A path that looks like an option still takes exactly one place: six fixed words and the path
  // make seven.
  EXPECT_EQ(ClaudeCodeSetup::addArguments("-x").size(), 7u);
  // The search for the command-line tool is passed in as a function, so both outcomes can be tried
  // without Claude Code being installed. A found path selects the cli method and carries the path
  // along; an empty result selects the file.
  EXPECT_EQ(ClaudeCodeSetup::method([] { return std::optional<std::string>("/bin/claude"); }),
            ClaudeCodeSetup::Method::cli("/bin/claude"));
  EXPECT_EQ(ClaudeCodeSetup::method([] { return std::optional<std::string>(); }),
            ClaudeCodeSetup::Method::fileFallback());
}

TEST(AgentConfigWriterText, UpsertTOMLTable) {
  // The header is what gets searched for, and the block starts with that same line. A replacement
  // therefore rewrites the heading too, which is why the indent and trailing tab in the "replaced
  // in place" row are gone afterwards.
  const std::string header = "[mcp_servers.tarnwick]";
  const std::string block = "[mcp_servers.tarnwick]\ncommand = \"/new\"\nargs = []";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // Without a matching heading the block is appended after one blank line and closed with a line
  // feed. With one, the lines from the heading up to the next table heading give way to the block.
  // In the "replaced in place" row that takes the old comment, env and the blank line along, so
  // [later] follows directly.
  const Case cases[] = {
      {"empty text", "", block + "\n"},
      {"ends with a line feed", "a = 1\n", "a = 1\n\n" + block + "\n"},
      {"no final line feed", "a = 1", "a = 1\n\n" + block + "\n"},
      {"replaced in place, comments around kept",
       "# mine\n[other]\nx = 1\n\n  [mcp_servers.tarnwick]\t\ncommand = \"/old\"\n# old comment\nenv = 2\n\n"
       "[later] # note\ny = 2\n",
       "# mine\n[other]\nx = 1\n\n" + block + "\n[later] # note\ny = 2\n"},
      {"last table loses its final line feed", "[mcp_servers.tarnwick]\ncommand = \"/old\"\n", block},
      {"sub-table ends the table", "[mcp_servers.tarnwick]\ncommand = \"/old\"\n[mcp_servers.tarnwick.env]\nA = \"1\"\n",
       block + "\n[mcp_servers.tarnwick.env]\nA = \"1\"\n"},
      {"inner spaces not recognised", "[ mcp_servers.tarnwick ]\ncommand = \"/old\"\n",
       "[ mcp_servers.tarnwick ]\ncommand = \"/old\"\n\n" + block + "\n"},
      {"carriage returns stay part of the line", "[mcp_servers.tarnwick]\r\ncommand = \"/old\"\r\n",
       "[mcp_servers.tarnwick]\r\ncommand = \"/old\"\r\n\n" + block + "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgentConfigWriter::upsertTOMLTable(c.before, header, block), c.after) << c.name;
  }
}

TEST(AgentConfigWriterText, TomlTarnwickCommand) {
  struct Case {
    std::string text;
    // Empty means that no command was found in the table, which is not the same as a command that
    // is an empty string.
    std::optional<std::string> command;
  };
  // Only lines inside the tarnwick table count, so the command under [other] in the third row is
  // not picked up. In the row with backslashes the file holds C:\\dir\\say \"hi\" between its
  // quotes, and undoing the escapes gives C:\dir\say "hi".
  const Case cases[] = {
      {"", std::nullopt},
      {"[mcp_servers.tarnwick]\nargs = []\n", std::nullopt},
      {"[mcp_servers.tarnwick]\n\n[other]\ncommand = \"/x\"\n", std::nullopt},
      {"[a]\ncommand = \"/a\"\n  [mcp_servers.tarnwick]  \n  command\t=  \"/p/t\"  \n", "/p/t"},
      {"[mcp_servers.tarnwick]\ncommand = \"C:\\\\dir\\\\say \\\"hi\\\"\"\n", "C:\\dir\\say \"hi\""},
      {"[mcp_servers.tarnwick]\ncommand = '/p'\n", "'/p'"},
      {"[mcp_servers.tarnwick]\ncommand = \"/p\" # note\n", "/p\" # note"},
      // A key that merely begins with "command" before the real one is taken.
      {"[mcp_servers.tarnwick]\ncommand_timeout = 5\ncommand = \"/p\"\n", "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AgentConfigWriter::tomlTarnwickCommand(c.text), c.command) << c.text;
  }
  EXPECT_EQ(AgentConfigWriter::stripQuotes("\"a\""), "a");
  // A lone quote is both the first and the last character, so it may be removed only once, leaving
  // an empty string.
  EXPECT_EQ(AgentConfigWriter::stripQuotes("\""), "");
  EXPECT_EQ(AgentConfigWriter::stripQuotes("a\"b"), "a\"b");
}

TEST(AgentConfigWriterText, SnippetIsTheManualSetupText) {
  AgentConfigWriter writer{"/Users/me/Library/Application Support/Tarnwick/bin/tarnwick-mcp", "/b", false};
  // Compared as text, because the layout matters here. There is no space before the colon, unlike
  // the output of JsonPrinter::pretty below.
  EXPECT_EQ(writer.configSnippet(),
            "{\n"
            "  \"mcpServers\": {\n"
            "    \"tarnwick\": {\n"
            "      \"command\": \"/Users/me/Library/Application Support/Tarnwick/bin/tarnwick-mcp\",\n"
            "      \"args\": []\n"
            "    }\n"
            "  }\n"
            "}");
  // Quotes, a backslash and a line feed must be escaped in the snippet. It is parsed again instead
  // of compared, so the check is on the value that a JSON reader would get.
  AgentConfigWriter odd{"/a \"q\" \\ b\n", "/b", true};
  auto parsed = nlohmann::json::parse(odd.configSnippet());
  EXPECT_EQ(parsed["mcpServers"]["tarnwick"]["command"], "/a \"q\" \\ b\n");
  EXPECT_EQ(parsed["mcpServers"]["tarnwick"].size(), 2u);
}

TEST(AgentConfigWriterText, BackupStampIsLocalTimeToTheMillisecond) {
  // The stamp is in local time, so the zone has to be fixed for the expected text to hold on every
  // machine. tzset() makes the C library take up the changed TZ.
  test::ScopedEnv tz("TZ", "UTC");
  tzset();
  using namespace std::chrono;
  // The 89 milliseconds show the padding: they must come out as 089, or stamps would not sort by
  // time.
  auto date = sys_days{2026y / 3 / 4} + 5h + 6min + 7s + 89ms;
  EXPECT_EQ(AgentConfigWriter::backupStamp(date), "20260304-050607-089");
  {
    // The same instant in a zone 5 hours 30 minutes ahead: 05:06 becomes 10:36, while seconds and
    // milliseconds stay.
    test::ScopedEnv other("TZ", "Asia/Kolkata");
    tzset();
    EXPECT_EQ(AgentConfigWriter::backupStamp(date), "20260304-103607-089");
  }
  // The inner TZ has gone out of scope, but the C library can hold on to its zone until tzset() is
  // called again.
  tzset();
}

TEST(JsonPrinter, SortedKeysSpacedColonsAndUnescapedSlashes) {
  auto value = nlohmann::json::parse(
      R"({"b":{"z":[],"a":{}},"a":[1,2.5,1e300,-0.1,true,null],"url":"https://x/y","ctl":"a\nb\u0001","é":"ü"})");
  // The keys were given as b, a, url, ctl, é and come out in byte order, which puts é last because
  // its UTF-8 bytes lie above ASCII. Empty containers stay on one line, control characters are
  // escaped, and slashes and non-ASCII letters are left alone.
  EXPECT_EQ(JsonPrinter::pretty(value),
            "{\n"
            "  \"a\" : [\n"
            "    1,\n"
            "    2.5,\n"
            "    1e+300,\n"
            "    -0.1,\n"
            "    true,\n"
            "    null\n"
            "  ],\n"
            "  \"b\" : {\n"
            "    \"a\" : {},\n"
            "    \"z\" : []\n"
            "  },\n"
            "  \"ctl\" : \"a\\nb\\u0001\",\n"
            "  \"url\" : \"https://x/y\",\n"
            "  \"é\" : \"ü\"\n"
            "}");
  EXPECT_EQ(nlohmann::json::parse(JsonPrinter::pretty(value)), value);
  // Numbers read back to the same value.
  auto numbers = nlohmann::json::parse("[0.1, 123456789012345678, 1.7976931348623157e308, 5e-324]");
  // 123456789012345678 is above 2^53 and would lose digits if it passed through a double. The last
  // two are the largest finite double and the smallest positive one, where too few printed digits
  // would change the value.
  EXPECT_EQ(nlohmann::json::parse(JsonPrinter::pretty(numbers)), numbers);
}

}  // namespace
}  // namespace tarnwick
