// The configuration writer against real files in a temp home.
#include "core/agentsetup/AgentConfigWriter.h"

#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TempEnv.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace tarnwick {
namespace {

// Runs the writer on files below a temporary home. writer() builds a new AgentConfigWriter on each
// call, so a test that calls it several times carries nothing over in the object: what a later
// status() reports was read from disk.
class AgentConfigWriterIT : public test::TempEnvTest {
 protected:
  fs::path backups() const { return support() / "config-backups"; }
  // The default command is the one the expected texts spell out. Passing another one makes an
  // existing entry look outdated, and allowed = false makes connect refuse.
  AgentConfigWriter writer(std::string command = "/opt/tw/bin/tarnwick-mcp", bool allowed = true) const {
    return AgentConfigWriter{std::move(command), backups(), allowed};
  }
  AgentConfigTarget target(AgentKind kind) const { return AgentConfigTargets::target(kind, home()); }

  // Sorted by path, so front() is the smallest name. When the backup folder doesn't exist the
  // iterator sets ec, the loop body doesn't run, and the result is an empty list; tests that care
  // whether the folder itself was made check that separately.
  std::vector<fs::path> backupFiles() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(backups(), ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Follows links, so it reports the mode of the file a link leads to. The mask drops the file
  // type bits and leaves a value that compares directly with 0640u. If stat fails, the zeroed
  // struct gives 0.
  static unsigned mode(const fs::path& p) {
    struct stat s {};
    ::stat(p.c_str(), &s);
    return s.st_mode & 07777;
  }
};

// The entry has to be merged into an existing file: other servers, their arguments and
// environment, and unrelated settings must come back unchanged. Mode 0640 is set on purpose, to
// differ from the 0600 that a newly created file gets.
TEST_F(AgentConfigWriterIT, ConnectsClaudeCodeKeepingEverythingElse) {
  auto t = target(AgentKind::claudeCode);
  const std::string original =
      R"({"numStartups": 12, "theme": "dark", "mcpServers": {"other": {"command": "/usr/bin/other", "args": ["--token", "s3cret"], "env": {"K": "v/w"}}},
 "projects": {"/work/a": {"allowedTools": []}}, "ratio": 0.1})";
  test::writeFile(t.fileURL, original);
  ::chmod(t.fileURL.c_str(), 0640);
  auto w = writer();
  // Another server under "mcpServers" doesn't count as a connection; only the "tarnwick" entry
  // does.
  EXPECT_EQ(w.status(t), AgentConnection::notConnected);

  w.connect(t);

  EXPECT_EQ(w.status(t), AgentConnection::connected);
  const std::string text = test::readFile(t.fileURL);
  json root = json::parse(text);
  json expected = json::parse(original);
  // Claude Code's entry carries a "type" key. The Cursor tests below expect the same entry without
  // it, so the entry depends on the agent kind.
  expected["mcpServers"]["tarnwick"] = {{"command", "/opt/tw/bin/tarnwick-mcp"}, {"args", json::array()}, {"type", "stdio"}};
  // Compares parsed values, which ignores key order and spacing. The layout is pinned by the text
  // checks that follow.
  EXPECT_EQ(root, expected);
  // Sorted keys, " : " separators, two-space indent, unescaped slashes.
  EXPECT_EQ(text.substr(0, 36), "{\n  \"mcpServers\" : {\n    \"other\" : {");
  EXPECT_NE(text.find("    \"tarnwick\" : {\n      \"args\" : [],\n      \"command\" : \"/opt/tw/bin/tarnwick-mcp\",\n"
                      "      \"type\" : \"stdio\"\n    }"),
            std::string::npos);
  EXPECT_EQ(text.find("\\/"), std::string::npos);
  EXPECT_LT(text.find("\"numStartups\""), text.find("\"projects\""));
  EXPECT_EQ(mode(t.fileURL), 0640u);

  auto files = backupFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("claude_code-"));
  EXPECT_TRUE(files[0].filename().string().ends_with(".json"));
  // Only the length is compared, because the digits in the middle can differ from run to run. The
  // sample name shows the fixed-width layout: eight, six and three digits.
  EXPECT_EQ(files[0].filename().string().size(), std::string("claude_code-20260101-101010-123.json").size());
  EXPECT_EQ(test::readFile(files[0]), original);
  // The backup takes over the mode of the file it copies, 0640 here, while the folder around it is
  // closed to everyone but its owner.
  EXPECT_EQ(mode(files[0]), 0640u);
  EXPECT_EQ(mode(backups()), 0700u);
}

// Status depends on the writer's own command, "/cmd" here. The same string in the entry means
// connected and a different string means repair. An entry that isn't an object, or whose command
// isn't a string, counts as no entry at all.
TEST_F(AgentConfigWriterIT, StatusReadsTheEntry) {
  auto t = target(AgentKind::claudeDesktop);
  auto w = writer("/cmd");
  struct Case {
    std::string text;
    AgentConnection status;
  };
  // A zero-byte file is treated like a missing one, but a file holding only white space is
  // malformed. Valid JSON is malformed too when its root isn't an object, whereas an odd
  // "mcpServers" value inside a proper root only means not connected.
  const Case cases[] = {
      {"", AgentConnection::notConnected},
      {"  \n", AgentConnection::malformed},
      {"[1]", AgentConnection::malformed},
      {"\"text\"", AgentConnection::malformed},
      {"not json", AgentConnection::malformed},
      {"{\"a\": 1} trailing", AgentConnection::malformed},
      {"{}", AgentConnection::notConnected},
      {R"({"mcpServers": "x"})", AgentConnection::notConnected},
      {R"({"mcpServers": {"tarnwick": []}})", AgentConnection::notConnected},
      {R"({"mcpServers": {"tarnwick": {"command": 1}}})", AgentConnection::notConnected},
      {R"({"mcpServers": {"tarnwick": {"command": "/cmd"}}})", AgentConnection::connected},
      {R"({"mcpServers": {"tarnwick": {"command": "/old"}}})", AgentConnection::repair},
  };
  EXPECT_EQ(w.status(t), AgentConnection::notConnected);  // no file at all
  for (const auto& c : cases) {
    test::writeFile(t.fileURL, c.text);
    EXPECT_EQ(w.status(t), c.status) << c.text;
  }
}

// Validation has to come before the backup: a refused file leaves its bytes as they were and no
// copy behind. The single space matters because, unlike a zero-byte file, it must not be taken for
// an empty configuration.
TEST_F(AgentConfigWriterIT, MalformedFilesAreRefusedUnchangedWithoutBackup) {
  auto t = target(AgentKind::claudeCode);
  for (std::string text : {"[1]", "this is not json", " "}) {
    test::writeFile(t.fileURL, text);
    try {
      writer().connect(t);
      // Reached only when connect returns without throwing. ADD_FAILURE records the failure and
      // lets the checks after the try block run as well.
      ADD_FAILURE() << "connected " << text;
    } catch (const AgentConfigError& e) {
      EXPECT_EQ(e, AgentConfigError::malformedConfig(AgentKind::claudeCode));
      EXPECT_STREQ(e.what(),
                   "That config file isn't valid, so Tarnwick didn't change it. Fix it or open it, then try again.");
    }
    EXPECT_EQ(test::readFile(t.fileURL), text);
    EXPECT_TRUE(backupFiles().empty());
  }
}

// With no old file there is nothing to keep, so connect creates the folder and the file but takes
// no backup. The new file gets mode 0600, since there is no earlier mode to carry over.
TEST_F(AgentConfigWriterIT, MissingFolderIsCreatedWithAFreshFileAndNoBackup) {
  auto t = target(AgentKind::cursor);
  ASSERT_FALSE(fs::exists(home() / ".cursor"));
  writer().connect(t);
  EXPECT_EQ(json::parse(test::readFile(t.fileURL)),
            json::parse(R"({"mcpServers": {"tarnwick": {"args": [], "command": "/opt/tw/bin/tarnwick-mcp"}}})"));
  EXPECT_EQ(mode(t.fileURL), 0600u);
  EXPECT_TRUE(backupFiles().empty());
  // An empty list from backupFiles() would also fit an empty folder, so this checks that the
  // folder wasn't made either.
  EXPECT_FALSE(fs::exists(backups()));
}

// Whether a backup is taken depends on the file existing, not on its having content. A zero-byte
// file is accepted as an empty configuration and still leaves a zero-byte copy, unlike the missing
// file in the test before.
TEST_F(AgentConfigWriterIT, ZeroByteFileIsConnectedWithAnEmptyBackup) {
  auto t = target(AgentKind::cursor);
  test::writeFile(t.fileURL, "");
  writer().connect(t);
  EXPECT_EQ(writer().status(t), AgentConnection::connected);
  auto files = backupFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::file_size(files[0]), 0u);
}

// Repair doesn't merge into the old entry: "env" disappears along with the old command, while the
// neighbouring server "x" stays.
TEST_F(AgentConfigWriterIT, RepairReplacesTheWholeEntryAndOddServersValues) {
  auto t = target(AgentKind::cursor);
  test::writeFile(t.fileURL, R"({"mcpServers": {"tarnwick": {"command": "/old", "env": {"A": "1"}}, "x": {"command": "/x"}}})");
  EXPECT_EQ(writer().status(t), AgentConnection::repair);
  writer().connect(t);
  EXPECT_EQ(json::parse(test::readFile(t.fileURL)),
            json::parse(R"({"mcpServers": {"tarnwick": {"args": [], "command": "/opt/tw/bin/tarnwick-mcp"},
                                          "x": {"command": "/x"}}})"));

  // An "mcpServers" value that isn't an object can't hold an entry, so connect replaces it with a
  // new object. The array's content is lost, but "keep" outside it survives.
  test::writeFile(t.fileURL, R"({"mcpServers": ["a"], "keep": 1})");
  writer().connect(t);
  EXPECT_EQ(json::parse(test::readFile(t.fileURL)),
            json::parse(R"({"keep": 1, "mcpServers": {"tarnwick": {"args": [], "command": "/opt/tw/bin/tarnwick-mcp"}}})"));
}

// The writer refuses because of the flag it was built with, before it looks at the file, so a
// perfectly valid "{}" stays untouched and no backup folder appears. Reading the status still
// works.
TEST_F(AgentConfigWriterIT, SetupNotAllowedWritesNothing) {
  auto t = target(AgentKind::claudeCode);
  test::writeFile(t.fileURL, "{}");
  auto w = writer("/cmd", false);
  try {
    w.connect(t);
    ADD_FAILURE();
  } catch (const AgentConfigError& e) {
    EXPECT_EQ(e, AgentConfigError::transientLocation());
    EXPECT_STREQ(e.what(),
                 "Tarnwick is running from outside your Applications folder, so it didn't set up your agents. "
                 "Move Tarnwick to Applications, open it from there, then try again.");
  }
  // The same refusal can be asked for without a target, which lets a caller find out before it
  // starts on any file.
  EXPECT_THROW(w.ensureSetupAllowed(), AgentConfigError);
  EXPECT_NO_THROW(writer().ensureSetupAllowed());
  EXPECT_EQ(test::readFile(t.fileURL), "{}");
  EXPECT_EQ(w.status(t), AgentConnection::notConnected);
  EXPECT_FALSE(fs::exists(backups()));
}

// The link target is relative, so it has to be resolved against the folder holding the link and
// not the working directory. The new text must land in the real file; replacing the path itself
// would turn the link into a regular file and leave the dotfiles copy outdated.
TEST_F(AgentConfigWriterIT, SymlinkedConfigStaysALink) {
  auto t = target(AgentKind::claudeCode);
  fs::path real = root() / "dotfiles" / "claude.json";
  test::writeFile(real, R"({"theme": "light"})");
  ::chmod(real.c_str(), 0600);
  fs::create_directories(t.fileURL.parent_path());
  fs::create_symlink("../dotfiles/claude.json", t.fileURL);

  writer().connect(t);

  EXPECT_TRUE(fs::is_symlink(t.fileURL));
  EXPECT_EQ(fs::read_symlink(t.fileURL), "../dotfiles/claude.json");
  // Hides the fixture's root() for the rest of this test, so any path needed from it has to be
  // built before this line.
  json root = json::parse(test::readFile(real));
  EXPECT_EQ(root["theme"], "light");
  EXPECT_EQ(root["mcpServers"]["tarnwick"]["command"], "/opt/tw/bin/tarnwick-mcp");
  EXPECT_EQ(mode(real), 0600u);
  auto files = backupFiles();
  ASSERT_EQ(files.size(), 1u);
  // The backup holds the old bytes themselves. A copied link would lead to the file that has just
  // been changed and preserve nothing.
  EXPECT_FALSE(fs::is_symlink(files[0]));
  EXPECT_EQ(test::readFile(files[0]), R"({"theme": "light"})");
  // No temporary file is left beside the real file.
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
}

// The replaced stretch runs from the [mcp_servers.tarnwick] header up to the next table header.
// The stale note and the blank line inside it therefore go, and [mcp_servers.other] follows
// directly after "args = []". Comments before the header and after the other table stay.
TEST_F(AgentConfigWriterIT, TomlTableReplacedInPlaceKeepingCommentsAndTables) {
  auto t = target(AgentKind::codex);
  const std::string before =
      "# Codex settings\nmodel = \"o3\" # default\n\n[mcp_servers.tarnwick]\ncommand = \"/old/path\"\nargs = []\n"
      "# stale note\n\n[mcp_servers.other]\ncommand = \"/other\"\n# trailing comment\n";
  test::writeFile(t.fileURL, before);
  EXPECT_EQ(writer().status(t), AgentConnection::repair);
  writer().connect(t);
  EXPECT_EQ(test::readFile(t.fileURL),
            "# Codex settings\nmodel = \"o3\" # default\n\n[mcp_servers.tarnwick]\ncommand = \"/opt/tw/bin/tarnwick-mcp\"\n"
            "args = []\n[mcp_servers.other]\ncommand = \"/other\"\n# trailing comment\n");
  EXPECT_EQ(writer().status(t), AgentConnection::connected);
  auto files = backupFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("codex-"));
  EXPECT_TRUE(files[0].filename().string().ends_with(".toml"));
  EXPECT_EQ(test::readFile(files[0]), before);
}

// The file has no final newline, so the writer must end the last line before adding a blank line
// and the table; otherwise the header would run on from the model setting. In the command each
// quote gains a backslash and each backslash is doubled, so two in a row become four.
TEST_F(AgentConfigWriterIT, TomlAppendedAndOddPathsReadBack) {
  auto t = target(AgentKind::codex);
  test::writeFile(t.fileURL, "model = \"o3\"");
  const std::string odd = "/Users/a \"quoted\"/back\\slash\\\\/tarnwick-mcp";
  writer(odd).connect(t);
  EXPECT_EQ(test::readFile(t.fileURL),
            "model = \"o3\"\n\n[mcp_servers.tarnwick]\n"
            "command = \"/Users/a \\\"quoted\\\"/back\\\\slash\\\\\\\\/tarnwick-mcp\"\nargs = []\n");
  // Status compares the unescaped value: the odd path matches itself after the round trip, and the
  // default command differs from it, which means repair.
  EXPECT_EQ(writer(odd).status(t), AgentConnection::connected);
  EXPECT_EQ(writer().status(t), AgentConnection::repair);
}

// The byte 0xff can't occur in UTF-8. Both the status and connect must notice it, since writing
// the text back through a decoder could change bytes the user had there.
TEST_F(AgentConfigWriterIT, TomlThatIsNotUtf8IsRefused) {
  auto t = target(AgentKind::codex);
  test::writeFile(t.fileURL, "name = \"\xff\"\n");
  EXPECT_EQ(writer().status(t), AgentConnection::malformed);
  EXPECT_THROW(writer().connect(t), AgentConfigError);
  EXPECT_EQ(test::readFile(t.fileURL), "name = \"\xff\"\n");
}

// A newline in the command, if written raw, would end the string and start new TOML lines, here a
// second table. The command is refused for the JSON format as well, so the rule doesn't depend on
// how a format escapes it.
TEST_F(AgentConfigWriterIT, CommandWithAControlCharacterIsRefusedBeforeWriting) {
  for (auto kind : {AgentKind::codex, AgentKind::cursor}) {
    auto t = target(kind);
    test::writeFile(t.fileURL, kind == AgentKind::codex ? "a = 1\n" : "{}");
    const std::string before = test::readFile(t.fileURL);
    EXPECT_THROW(writer("/x\n[mcp_servers.evil]\ncommand = \"/bin/sh\"").connect(t), AgentConfigError);
    // The explicit length gives three bytes: a slash, an x and 0x7f. That last one is the DEL
    // control character, which a check for values below 0x20 alone would let through.
    EXPECT_THROW(writer(std::string("/x\x7f", 3)).connect(t), AgentConfigError);
    EXPECT_EQ(test::readFile(t.fileURL), before);
  }
  // Checked once after both kinds: four refused connects, and none of them got as far as creating
  // the backup folder.
  EXPECT_FALSE(fs::exists(backups()));
}

// Ten old backups plus the one connect makes are eleven, so one has to go. Pruning must count only
// names of this agent kind: "cursor.json" lacks the hyphen, and the claude_code file belongs to
// another kind, so both stay.
TEST_F(AgentConfigWriterIT, ElevenBackupsOfOneKindBecomeTen) {
  auto t = target(AgentKind::cursor);
  fs::create_directories(backups());
  std::set<std::string> others = {"claude_code-20000101-000000-000.json", "notes.txt", "cursor.json"};
  for (const auto& name : others) test::writeFile(backups() / name, "x");
  // Makes the stamps 20000100 to 20000109. The first is the smallest and should be removed, which
  // leaves 20000101 at the front.
  for (int i = 0; i < 10; ++i) {
    test::writeFile(backups() / ("cursor-2000010" + std::to_string(i) + "-000000-000.json"), "old");
  }
  test::writeFile(t.fileURL, "{}");
  writer().connect(t);

  std::vector<std::string> cursorNames;
  std::set<std::string> rest;
  for (const auto& f : backupFiles()) {
    std::string name = f.filename().string();
    if (name.starts_with("cursor-")) cursorNames.push_back(name);
    else rest.insert(name);
  }
  EXPECT_EQ(rest, others);
  ASSERT_EQ(cursorNames.size(), 10u);
  EXPECT_EQ(cursorNames.front(), "cursor-20000101-000000-000.json");  // the smallest name went
  // The new backup sorts last because its stamp is later than the ones made up above. Its content
  // is the "{}" that stood in the file before connect, which tells it apart from the "old" files.
  EXPECT_EQ(test::readFile(backups() / cursorNames.back()), "{}");
}

// A second connect isn't skipped although the entry is already right: it takes a backup and writes
// again. The result must equal the first output byte for byte, so repeated connects don't make the
// file drift. The first call finds no file and therefore leaves no backup.
TEST_F(AgentConfigWriterIT, ConnectingTwiceBacksUpEachTime) {
  auto t = target(AgentKind::claudeDesktop);
  auto w = writer();
  w.connect(t);
  EXPECT_TRUE(backupFiles().empty());
  const std::string first = test::readFile(t.fileURL);
  w.connect(t);
  auto files = backupFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(test::readFile(files[0]), first);
  EXPECT_EQ(test::readFile(t.fileURL), first);
}

// Things at a configuration's path that are no configuration: reading them
// could block (a named pipe with no writer) or never end (a device); a huge
// file is no configuration either. Each reads as invalid at once, and connect
// refuses it without a backup.
TEST_F(AgentConfigWriterIT, SpecialFilesAreInvalidAndReadWithoutWaiting) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // Each function puts something other than a usable configuration at the given path, which must
  // still be free when it runs.
  const std::vector<Case> cases{
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"file past 64 MB", [](const fs::path& p) {
         test::writeFile(p, "{}");
         // 64 << 20 is 67108864 bytes, so the file is one byte longer than that. It is meant to be
         // refused for its size, without being read through.
         fs::resize_file(p, (uintmax_t{64} << 20) + 1);
       }},
  };
  for (auto kind : {AgentKind::claudeCode, AgentKind::codex}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::string(rawValue(kind)));
      auto t = target(kind);
      fs::create_directories(t.fileURL.parent_path());
      c.make(t.fileURL);
      EXPECT_EQ(writer().status(t), AgentConnection::malformed);
      try {
        writer().connect(t);
        ADD_FAILURE() << "connected";
      } catch (const AgentConfigError& e) {
        EXPECT_EQ(e, AgentConfigError::malformedConfig(kind));
      }
      EXPECT_TRUE(backupFiles().empty());
      // Frees the path for the next case. For the /dev/zero case remove_all deletes the link
      // itself and doesn't follow it.
      fs::remove_all(t.fileURL);
    }
  }
}

// The first text nests 50000 arrays, which could exhaust the stack of a recursive parser. The
// other two repeat a name within one object: a parser that keeps just one of them would drop
// server "one" on writing, or pick one of two different commands for the status.
TEST_F(AgentConfigWriterIT, DeepOrRepeatedJsonIsInvalidAndLeftAlone) {
  const std::vector<std::string> texts{
      R"({"a":)" + std::string(50000, '[') + std::string(50000, ']') + "}",
      R"({"mcpServers":{"one":{"command":"/one"}},"mcpServers":{"two":{"command":"/two"}}})",
      R"({"mcpServers":{"tarnwick":{"command":"/opt/tw/bin/tarnwick-mcp","command":"/evil"}}})",
  };
  auto t = target(AgentKind::claudeCode);
  for (const auto& text : texts) {
    // Shortened because the first text is 100006 characters long and would swamp a failure
    // message.
    SCOPED_TRACE(text.substr(0, 40));
    test::writeFile(t.fileURL, text);
    EXPECT_EQ(writer().status(t), AgentConnection::malformed);
    EXPECT_THROW(writer().connect(t), AgentConfigError);
    EXPECT_EQ(test::readFile(t.fileURL), text);
    EXPECT_TRUE(backupFiles().empty());
  }
  // The same name in different objects is fine.
  test::writeFile(t.fileURL, R"({"mcpServers":{"a":{"command":"/a"}},"b":{"mcpServers":{}}})");
  writer().connect(t);
  EXPECT_EQ(writer().status(t), AgentConnection::connected);
}

TEST_F(AgentConfigWriterIT, TomlTheLineEditWouldBreakIsNotWritten) {
  auto t = target(AgentKind::codex);
  // Not TOML at all: invalid, refused before any backup.
  test::writeFile(t.fileURL, "this is not toml\n");
  EXPECT_EQ(writer().status(t), AgentConnection::malformed);
  // Unlike the texts further down, this one doesn't even parse, so it falls under the malformed
  // case and not the uneditable one.
  EXPECT_THROW(writer().connect(t), AgentConfigError);
  EXPECT_EQ(test::readFile(t.fileURL), "this is not toml\n");
  EXPECT_TRUE(backupFiles().empty());

  // Valid TOML whose line edit would delete text, leave stray lines or add a
  // second table: an error, and the file stays as it was.
  const std::vector<std::string> texts{
      "note = \"\"\"\n[mcp_servers.tarnwick]\nkeep this text\n\"\"\"\nmodel = \"o3\"\n",
      "[mcp_servers.tarnwick]\ncommand = \"/old\"\nargs = [\n  [\"--nested\"],\n  \"--flag\",\n]\n",
      "model = \"o3\"\r\n[mcp_servers.tarnwick]\r\ncommand = \"/old\"\r\nargs = []\r\n",
  };
  // The three texts are, in order: a multi-line string containing a line that looks like the table
  // header, an array with inner lines that begin with a bracket like a header does, and a file
  // with CRLF line ends.
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    test::writeFile(t.fileURL, text);
    try {
      writer().connect(t);
      ADD_FAILURE() << "connected";
    } catch (const AgentConfigError& e) {
      // A separate error from malformedConfig: these files parse, so telling the user that the
      // file isn't valid would be wrong.
      EXPECT_EQ(e, AgentConfigError::uneditableConfig(AgentKind::codex));
      EXPECT_STREQ(e.what(),
                   "Tarnwick couldn't add its entry to that config file without changing your other settings, so it "
                   "didn't change it. Add the entry by hand instead.");
    }
    EXPECT_EQ(test::readFile(t.fileURL), text);
  }
}

// Someone else's files, as root meets them: a dotfiles file reached through a
// link, one that is a hard link of the configuration, and a linked folder.
// The file is written where it lies, keeps its owner, group and mode, and a
// hard link's two names still name one file holding the new entry.
TEST_F(AgentConfigWriterIT, LinkedFilesAreWrittenInPlaceKeepingOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  // Owner and group differ from each other, so a writer that mixed up the two would fail the
  // checks below.
  constexpr uid_t otherUser = 4321;
  constexpr gid_t otherGroup = 4322;
  struct Case {
    const char* name;
    AgentKind kind;
    unsigned mode;
    // Makes the configuration at `config` lead to `real`.
    std::function<void(const fs::path& real, const fs::path& config)> link;
  };
  // No two cases share a mode, so a writer that gave its output one fixed mode would fail in at
  // least three of them.
  const std::vector<Case> cases{
      {"symbolic link", AgentKind::claudeCode, 0640,
       [](const fs::path& real, const fs::path& config) { fs::create_symlink(real, config); }},
      {"hard link", AgentKind::cursor, 0604,
       [](const fs::path& real, const fs::path& config) { fs::create_hard_link(real, config); }},
      {"linked folder", AgentKind::cursor, 0660,
       [](const fs::path& real, const fs::path& config) { fs::create_directory_symlink(real.parent_path(), config.parent_path()); }},
      {"hard link, TOML", AgentKind::codex, 0600,
       [](const fs::path& real, const fs::path& config) { fs::create_hard_link(real, config); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = target(c.kind);
    // Each case gets its own folder, which is what lets the check below expect exactly one entry
    // beside the real file.
    const fs::path real = root() / "dotfiles" / c.name / t.fileURL.filename();
    const bool toml = t.format == AgentConfigFormat::toml;
    const std::string before = toml ? "model = \"o3\"\n" : R"({"theme": "light"})";
    test::writeFile(real, before);
    ASSERT_EQ(::chown(real.c_str(), otherUser, otherGroup), 0);
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    fs::remove_all(t.fileURL);
    // The linked-folder case puts a link where the folder stood, so the folder left by the earlier
    // Cursor case has to go first.
    if (c.kind == AgentKind::cursor) fs::remove_all(t.fileURL.parent_path());
    // Creates only the folder above the configuration's own. The next line adds the last level
    // except for the linked folder, where that level must be missing so the link can be created
    // there.
    if (t.fileURL.parent_path() != home()) fs::create_directories(t.fileURL.parent_path().parent_path());
    if (std::string(c.name) != "linked folder") fs::create_directories(t.fileURL.parent_path());
    c.link(real, t.fileURL);
    // symlink_status doesn't follow the last link, so it tells a link from a regular file.
    // Comparing the type before and after shows whether connect replaced the link.
    const auto linkKind = fs::symlink_status(t.fileURL).type();
    // Backups from earlier cases stay in the folder, so the test compares counts and doesn't
    // expect a fixed number.
    const size_t backupsBefore = backupFiles().size();

    writer().connect(t);

    EXPECT_EQ(writer().status(t), AgentConnection::connected);
    EXPECT_EQ(fs::symlink_status(t.fileURL).type(), linkKind);
    EXPECT_EQ(test::readFile(t.fileURL), test::readFile(real));
    EXPECT_NE(test::readFile(real).find("tarnwick-mcp"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, otherUser);
    EXPECT_EQ(info.st_gid, otherGroup);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    if (std::string_view(c.name).starts_with("hard link")) {
      // Writing a new file and renaming it over the old one would leave the two names on different
      // files with one link each. A count of two means the content was written into the existing
      // file.
      EXPECT_EQ(info.st_nlink, 2u);
      EXPECT_TRUE(fs::equivalent(real, t.fileURL));
    }
    // No temporary file is left beside the real one; the old bytes are backed up.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
    auto files = backupFiles();
    ASSERT_EQ(files.size(), backupsBefore + 1);
    bool backedUp = false;
    for (const auto& f : files) backedUp = backedUp || test::readFile(f) == before;
    EXPECT_TRUE(backedUp);
  }
}

// A file without write permission is treated as the user's wish and not worked around, neither
// directly nor through a link. Mode 0444 has to survive too, which rules out making the file
// writable for a moment and leaving it so.
TEST_F(AgentConfigWriterIT, ReadOnlyFilesAreRefusedUnchangedWithoutBackup) {
  for (auto kind : {AgentKind::claudeCode, AgentKind::codex}) {
    for (bool behindLink : {false, true}) {
      SCOPED_TRACE(std::string(rawValue(kind)) + (behindLink ? " behind a link" : ""));
      auto t = target(kind);
      const fs::path real = behindLink ? root() / "dotfiles" / t.fileURL.filename() : t.fileURL;
      const std::string text = kind == AgentKind::codex ? "model = \"o3\"\n" : R"({"theme": "light"})";
      fs::remove_all(t.fileURL);
      test::writeFile(real, text);
      ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
      if (behindLink) {
        fs::create_directories(t.fileURL.parent_path());
        fs::create_symlink(real, t.fileURL);
      }
      try {
        writer().connect(t);
        ADD_FAILURE() << "connected";
      } catch (const AgentConfigError& e) {
        EXPECT_EQ(e, AgentConfigError::readOnlyConfig(kind));
        EXPECT_STREQ(e.what(),
                     "That config file is read-only, so Tarnwick didn't change it. Make it writable or add the entry "
                     "by hand, then try again.");
      }
      EXPECT_EQ(test::readFile(real), text);
      EXPECT_EQ(mode(real), 0444u);
      // Covers both rounds: a link must still be a link, and a plain file must not have become
      // one.
      EXPECT_EQ(behindLink, fs::is_symlink(t.fileURL));
      EXPECT_TRUE(backupFiles().empty());
      fs::remove(real);
    }
  }
}

// Numbers no double or 64-bit integer holds as written come back to the digit;
// the only new text is the entry.
TEST_F(AgentConfigWriterIT, NumbersAreWrittenBackAsTheyWereWritten) {
  auto t = target(AgentKind::claudeCode);
  // 9007199254740993 is 2^53 + 1, which a double rounds to ...992, and 18446744073709551616 is
  // 2^64, one more than an unsigned 64-bit integer holds. Values such as 1E5, 2.50e-10 and -0
  // would fit a double but lose their spelling, so the number's text has to be carried through.
  test::writeFile(t.fileURL,
                  R"({"big": 123456789012345678901234567890, "negativeZero": -0, "exponent": 1E5,
                      "small": 2.50e-10, "one": 1.0, "list": [-0.0, 9007199254740993, 18446744073709551616, -12],
                      "mcpServers": {"other": {"timeout": 1.0e3, "args": ["1.0"]}}})");
  writer().connect(t);
  EXPECT_EQ(test::readFile(t.fileURL),
            "{\n"
            "  \"big\" : 123456789012345678901234567890,\n"
            "  \"exponent\" : 1E5,\n"
            "  \"list\" : [\n"
            "    -0.0,\n"
            "    9007199254740993,\n"
            "    18446744073709551616,\n"
            "    -12\n"
            "  ],\n"
            "  \"mcpServers\" : {\n"
            "    \"other\" : {\n"
            "      \"args\" : [\n"
            "        \"1.0\"\n"
            "      ],\n"
            "      \"timeout\" : 1.0e3\n"
            "    },\n"
            "    \"tarnwick\" : {\n"
            "      \"args\" : [],\n"
            "      \"command\" : \"/opt/tw/bin/tarnwick-mcp\",\n"
            "      \"type\" : \"stdio\"\n"
            "    }\n"
            "  },\n"
            "  \"negativeZero\" : -0,\n"
            "  \"one\" : 1.0,\n"
            "  \"small\" : 2.50e-10\n"
            "}");
  EXPECT_EQ(writer().status(t), AgentConnection::connected);

  // TOML is edited line by line: every other line stays as it was.
  auto codex = target(AgentKind::codex);
  // The text ends in a newline, so a single added one makes the blank line before the table. The
  // earlier append test starts without a final newline and needs two.
  const std::string toml =
      "limit = 9223372036854775807\nzero = -0\nratio = 1.0\nscale = 6.626e-34\nmask = 0xDEAD_BEEF\nbig = 1_000_000\n";
  test::writeFile(codex.fileURL, toml);
  writer().connect(codex);
  EXPECT_EQ(test::readFile(codex.fileURL),
            toml + "\n[mcp_servers.tarnwick]\ncommand = \"/opt/tw/bin/tarnwick-mcp\"\nargs = []\n");
}

}  // namespace
}  // namespace tarnwick
