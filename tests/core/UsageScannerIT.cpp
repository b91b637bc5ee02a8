// The usage scanner on a temp home: real transcript files, a real database.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UsageFixtures.h"
#include "core/usage/UsageScanner.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "data/UsageScanState.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using test::assistantLine;

// Makes message content holding one board tool call whose name starts with "mcp__tarnwick__", the
// prefix given to the parser in the fixture. That prefix is what makes the call count as a claim:
// claim("TW-1") opens the in_progress window of task TW-1 for the messages that follow.
json claim(const std::string& key) {
  return json::array({{{"type", "tool_use"},
                       {"id", "call-" + key},
                       {"name", "mcp__tarnwick__update_task"},
                       {"input", {{"key", key}, {"status", "in_progress"}}}}});
}

// Opens the file in append mode, so a second call for the same path grows the transcript as a
// running session would. dump() without an indent keeps each JSON value on one line, and each line
// gets its newline, so no message is left unfinished at the end.
void append(const fs::path& file, const std::vector<json>& lines) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::app | std::ios::binary);
  for (const auto& line : lines) out << line.dump() << '\n';
}

// Gives each test one database, one scanner and one project linked to repo_. A message with repo_
// or a folder below it as its working folder belongs to that project unless a claim says
// otherwise.
class UsageScannerIT : public test::TempEnvTest {
 protected:
  // Members are initialised in the order of their declaration, so database_ has to stay declared
  // before scanner_, which is built from it. The parser gets the tool prefix, the agent id stored
  // with each row, and a number.
  UsageScannerIT()
      : database_(TarnwickDatabase::open(support() / "tarnwick.sqlite")),
        scanner_{database_, TranscriptParser{{"mcp__tarnwick__"}, "claude_code", 1800}},
        root_(UsageScanner::defaultClaudeProjectsRoot()) {
    repo_ = (home() / "code" / "tarnwick").string();
    fs::create_directories(repo_);
    project_ = database_->write([&](SQLite::Database& db) { return test::addProject(db, "Tarnwick", "TW", repo_); });
  }

  // Sorted by message key, so a test can index the result without relying on insertion order.
  std::vector<TokenUsage> rows() {
    return database_->read([](SQLite::Database& db) {
      return RecordFetch::fetchAll<TokenUsage>(db, "SELECT * FROM token_usage ORDER BY message_key");
    });
  }
  // Gives nullopt when the key was not stored. Most callers dereference the result at once, so
  // they first check the scan's row count, which shows that the messages were imported.
  std::optional<TokenUsage> row(const std::string& key) {
    return database_->read([&](SQLite::Database& db) {
      return RecordFetch::fetchOne<TokenUsage>(db, "SELECT * FROM token_usage WHERE message_key = ?", key);
    });
  }
  int64_t stateRows() {
    return database_->read(
        [](SQLite::Database& db) { return RecordFetch::fetchCount(db, "SELECT COUNT(*) FROM usage_scan_state"); });
  }

  std::shared_ptr<TarnwickDatabase> database_;
  UsageScanner scanner_;
  fs::path root_;
  std::string repo_;
  Project project_;
};

// Follows one transcript through three scans: a first import, an unchanged file, and a file that
// has grown. The last scan must also correct the phase of rows stored by the first.
TEST_F(UsageScannerIT, ImportsSkipsAndRefreshesPhases) {
  fs::path file = root_ / "-code-tarnwick" / "s1.jsonl";
  append(file, {assistantLine("m1", repo_), assistantLine("m2", repo_ + "/src")});

  // The three numbers are transcripts imported, transcripts skipped as unchanged, and rows
  // inserted: here one file with two messages.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 2}));
  auto first = rows();
  ASSERT_EQ(first.size(), 2u);
  // The key joins the message id and the request id. The phase is "untracked" because the session
  // has made no board tool call so far.
  EXPECT_EQ(first[0], (TokenUsage{"m1:req-m1", project_.id, std::nullopt, "claude_code", "session-" + repo_,
                                  "claude-opus-4-8", 100, 1, 0, 0, "2026-03-01T10:00:00.000Z", "untracked"}));

  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 1, 0}));

  // The session now calls a board tool: the earlier rows become unattributed,
  // the new message lands in the window of an unknown task under the project.
  append(file, {assistantLine("m3", repo_, claim("TW-404")), assistantLine("m4", repo_)});
  // Only the two appended messages count as inserted. The rows of m1 and m2 already exist, so
  // their phase is refreshed without adding to the third number.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 2}));
  EXPECT_EQ(row("m1:req-m1")->phase, "unattributed");
  // The message that carries the claim is not yet inside its window; attribution starts with the
  // next one, m4.
  EXPECT_EQ(row("m3:req-m3")->phase, "unattributed");
  auto m4 = row("m4:req-m4");
  EXPECT_EQ(m4->phase, "in_progress");
  EXPECT_EQ(m4->projectId, project_.id);
  // TW-404 names no task, so the task stays empty, while the phase still follows the status in the
  // claim and the project comes from the folder.
  EXPECT_EQ(m4->taskId, std::nullopt);
}

// A stored transcript is compared by size and modification time, not by content. The test edits
// the text while keeping both as they were, and expects the edit to go unseen.
TEST_F(UsageScannerIT, UnchangedSizeAndTimeIsSkippedEvenWhenEdited) {
  fs::path file = root_ / "p" / "s.jsonl";
  append(file, {assistantLine("m1", repo_)});
  scanner_.scan(root_);
  auto stamp = fs::last_write_time(file);
  std::string text = test::readFile(file);
  // Both strings are 9 characters long, so the file size stays the same.
  text.replace(text.find("\"id\":\"m1\""), 9, "\"id\":\"m9\"");
  test::writeFile(file, text);
  // Rewriting the file moved its modification time. Without putting the old one back, the next
  // scan would see a changed file.
  fs::last_write_time(file, stamp);
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 1, 0}));
  // Only the message id was edited, so an import would have stored the row under m9 with the old
  // request id.
  EXPECT_FALSE(row("m9:req-m1"));
}

TEST_F(UsageScannerIT, ForeignFolderGetsAStateRowAndNoUsage) {
  // One transcript has a working folder that no project is linked to, the other has no working
  // folder at all. Both must end up without usage, yet be remembered.
  append(root_ / "other" / "s.jsonl", {assistantLine("m1", "/somewhere/else")});
  append(root_ / "none" / "s.jsonl", {{{"type", "user"}, {"message", {{"content", "hi"}}}}});
  // Files without a project count neither as imported nor as skipped. Their state rows are what
  // turns the same two files into skipped ones on the next scan.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 0, 0}));
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(stateRows(), 2);
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 2, 0}));

  // Linking the folder later does not by itself import the old transcript...
  database_->write([](SQLite::Database& db) { test::addProject(db, "Else", "EL", "/somewhere/else"); });
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 2, 0}));
  // ...until the state is reset.
  scanner_.resetScanState();
  EXPECT_EQ(stateRows(), 0);
  // With the state gone both files are looked at again. The one in the newly linked folder gives
  // one row; the one without a working folder still counts nowhere.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 1}));
}

// Each entry but the last breaks one condition for being a transcript, and each has its own
// message id, so a wrongly accepted file would show up in the counts.
TEST_F(UsageScannerIT, PassesOverHiddenUpperCaseAndSpecialEntries) {
  append(root_ / ".hidden" / "s.jsonl", {assistantLine("h1", repo_)});
  append(root_ / "p" / ".s.jsonl", {assistantLine("h2", repo_)});
  append(root_ / "p" / "S.JSONL", {assistantLine("h3", repo_)});
  append(root_ / "p" / "s.json", {assistantLine("h4", repo_)});
  // This transcript is valid but lies outside the root, so it can be reached only through the
  // links made below.
  append(home() / "outside" / "s.jsonl", {assistantLine("h5", repo_)});
  fs::create_directory_symlink(home() / "outside", root_ / "p" / "linked");
  // The link points back to the root, so a walk that followed directory links would keep coming
  // round to the same folders.
  fs::create_directory_symlink(root_, root_ / "p" / "loop");
  fs::create_symlink(home() / "outside" / "s.jsonl", root_ / "p" / "file-link.jsonl");
  // Opening a pipe for reading blocks until a writer appears, so the listing must leave it out by
  // file type; its name alone would match.
  ASSERT_EQ(::mkfifo((root_ / "p" / "pipe.jsonl").c_str(), 0600), 0);
  // A directory whose name ends like a transcript must not be listed as one.
  fs::create_directories(root_ / "p" / "folder.jsonl");
  append(root_ / "p" / "deep" / "er" / "real.jsonl", {assistantLine("ok", repo_)});

  auto files = UsageScanner::transcriptFiles(root_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], root_ / "p" / "deep" / "er" / "real.jsonl");
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 1}));
  EXPECT_TRUE(UsageScanner::transcriptFiles(home() / "absent").empty());
  // A root that does not exist gives the all-zero result instead of an error.
  EXPECT_EQ(scanner_.scan(home() / "absent"), UsageScanner::ScanResult{});
}

// Claims name tasks in another project, in the trash, in a trashed project and in the folder's own
// project. Each message is attributed to the claim in the message before it, so the key claimed in
// a0 is checked on a1, and so on up to a4.
TEST_F(UsageScannerIT, ResolvesKeysAcrossProjectsAndTheTrash) {
  struct Ids {
    std::string otherProject, otherTask, trashedTask, local;
  };
  auto ids = database_->write([&](SQLite::Database& db) {
    auto other = test::addProject(db, "Other", "OT", (home() / "other").string());
    // This project is in the trash itself, unlike TW-2 below, where only the task is. The two
    // cases resolve differently.
    auto gone = test::addProject(db, "Gone", "GO", std::nullopt, ProjectStatus::active, /*trashed=*/true);
    test::addTask(db, gone, 1);
    auto otherTask = test::addTask(db, other, 7);
    auto trashed = test::addTask(db, project_, 2, std::nullopt, std::nullopt, /*trashed=*/true);
    auto local = test::addTask(db, project_, 1);
    return Ids{other.id, otherTask.id, trashed.id, local.id};
  });
  append(root_ / "p" / "s.jsonl", {
                                      assistantLine("a0", repo_, claim("ot-7")),
                                      assistantLine("a1", repo_, claim("TW-2")),
                                      assistantLine("a2", repo_, claim("GO-1")),
                                      assistantLine("a3", repo_, claim("TW-1")),
                                      assistantLine("a4", repo_),
                                  });
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 5}));
  // The claim says "ot-7" and the project key is "OT", so keys match regardless of case. A
  // resolved task also moves the usage from the folder's project to the task's project.
  EXPECT_EQ(row("a1:req-a1")->projectId, ids.otherProject);
  EXPECT_EQ(row("a1:req-a1")->taskId, ids.otherTask);
  // A trashed task still takes its usage, so work done on it before it was deleted is not lost.
  EXPECT_EQ(row("a2:req-a2")->taskId, ids.trashedTask);
  // GO-1 belongs to a trashed project and resolves to nothing. The usage falls back to the
  // folder's project without a task, but keeps the claimed phase.
  EXPECT_EQ(row("a3:req-a3")->projectId, project_.id);
  EXPECT_EQ(row("a3:req-a3")->taskId, std::nullopt);
  EXPECT_EQ(row("a3:req-a3")->phase, "in_progress");
  EXPECT_EQ(row("a4:req-a4")->taskId, ids.local);
}

// Owners found for one transcript serve the next ones of the scan: a key
// that resolves nowhere still leaves each transcript's usage under its own
// folder's project, and a task made between two scans is found by the second.
TEST_F(UsageScannerIT, KeysResolveAlikeInEveryTranscriptOfAScan) {
  const std::string otherRepo = (home() / "other").string();
  fs::create_directories(otherRepo);
  auto [other, taskId] = database_->write([&](SQLite::Database& db) {
    auto project = test::addProject(db, "Other", "OT", otherRepo);
    return std::pair{project, test::addTask(db, project_, 1).id};
  });
  // Both transcripts claim ZZ-9, which exists nowhere, and TW-1, which does. The second file
  // therefore meets keys already looked up for the first, from a different folder.
  append(root_ / "a" / "s.jsonl", {assistantLine("a0", repo_, claim("ZZ-9")), assistantLine("a1", repo_),
                                   assistantLine("a2", repo_, claim("TW-1")), assistantLine("a3", repo_)});
  append(root_ / "b" / "s.jsonl", {assistantLine("b0", otherRepo, claim("ZZ-9")), assistantLine("b1", otherRepo),
                                   assistantLine("b2", otherRepo, claim("TW-1")), assistantLine("b3", otherRepo),
                                   assistantLine("b4", otherRepo, claim("OT-1")), assistantLine("b5", otherRepo)});
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{2, 0, 10}));
  EXPECT_EQ(row("a1:req-a1")->projectId, project_.id);
  EXPECT_EQ(row("a1:req-a1")->taskId, std::nullopt);
  // A remembered miss must not carry the first transcript's project along: b1 goes to the project
  // of its own folder, not to that of a1.
  EXPECT_EQ(row("b1:req-b1")->projectId, other.id);
  EXPECT_EQ(row("b1:req-b1")->taskId, std::nullopt);
  EXPECT_EQ(row("a3:req-a3")->taskId, taskId);
  // The task's project wins over the folder's, so b3 is booked under TW although the session ran
  // in the OT folder.
  EXPECT_EQ(row("b3:req-b3")->projectId, project_.id);
  EXPECT_EQ(row("b3:req-b3")->taskId, taskId);
  EXPECT_EQ(row("b5:req-b5")->projectId, other.id);
  // OT-1 has no task at this point, so only the project is known.
  EXPECT_EQ(row("b5:req-b5")->taskId, std::nullopt);

  // This creates OT-1 after the claim on it was already imported.
  const auto made = database_->write([&](SQLite::Database& db) { return test::addTask(db, other, 1).id; });
  append(root_ / "b" / "s.jsonl", {assistantLine("b6", otherRepo)});
  // Folder a is unchanged and skipped; only b6 is new in b. It still lies in the window opened by
  // b4 before the first scan, and now finds the task, so the earlier miss did not outlive its
  // scan.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 1, 1}));
  EXPECT_EQ(row("b6:req-b6")->projectId, other.id);
  EXPECT_EQ(row("b6:req-b6")->taskId, made);
}

TEST_F(UsageScannerIT, UnreadableTaskRowKeepsTheUsageUnderTheFolder) {
  database_->write([&](SQLite::Database& db) {
    test::addTask(db, project_, 1);
    // Raw SQL stores a status that the typed helpers do not write, so the row exists but cannot be
    // read as a task. The scan must go on as if the key had not resolved.
    db.exec("UPDATE tasks SET status = 'from_a_newer_build' WHERE number = 1");
  });
  append(root_ / "p" / "s.jsonl", {assistantLine("a0", repo_, claim("TW-1")), assistantLine("a1", repo_)});
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 2}));
  auto a1 = row("a1:req-a1");
  EXPECT_EQ(a1->projectId, project_.id);
  EXPECT_EQ(a1->taskId, std::nullopt);
  EXPECT_EQ(a1->phase, "in_progress");
}

// Folder matching leaves out both archived and trashed projects, even when the working folder
// equals their folder exactly. The final true marks the second project as trashed.
TEST_F(UsageScannerIT, ArchivedAndTrashedProjectsMatchNothing) {
  database_->write([&](SQLite::Database& db) {
    test::addProject(db, "Archived", "AR", (home() / "archived").string(), ProjectStatus::archived);
    test::addProject(db, "Trashed", "TR", (home() / "trashed").string(), ProjectStatus::active, true);
  });
  append(root_ / "a" / "s.jsonl", {assistantLine("a", (home() / "archived").string())});
  append(root_ / "t" / "s.jsonl", {assistantLine("t", (home() / "trashed").string())});
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, 0, 0}));
  EXPECT_TRUE(rows().empty());
}

// The same message can appear in two transcripts, and its key can be stored only once. The test
// sets apart what the first import fixes for good and what a later one may still change.
TEST_F(UsageScannerIT, SecondTranscriptWithAStoredKeyOnlyRefreshesThePhase) {
  auto taskId = database_->write([&](SQLite::Database& db) { return test::addTask(db, project_, 1).id; });
  append(root_ / "p" / "a.jsonl", {assistantLine("x0", repo_, claim("TW-1")), assistantLine("shared", repo_)});
  ASSERT_EQ(scanner_.scan(root_).rowsInserted, 2);
  ASSERT_EQ(row("shared:req-shared")->taskId, taskId);

  // The copy keeps the message key but differs in folder and session, so any field taken over from
  // it would be visible.
  json copy = assistantLine("shared", repo_ + "/sub");
  copy["sessionId"] = "another";
  append(root_ / "p" / "b.jsonl", {copy, assistantLine("y0", repo_, claim("TW-1"))});
  // a.jsonl is unchanged. Of the two messages in b.jsonl only y0 is new, so a single row is
  // inserted.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 1, 1}));
  auto shared = row("shared:req-shared");
  // In b.jsonl the message stands before the first claim, so its phase there is "unattributed",
  // and that replaces the stored "in_progress". Task and session stay as a.jsonl left them.
  EXPECT_EQ(shared->phase, "unattributed");
  EXPECT_EQ(shared->taskId, taskId);
  EXPECT_EQ(shared->sessionId, "session-" + repo_);
}

// Files are parsed on several threads and finish in any order; a message key
// held by several transcripts still keeps what the first one listed stored,
// and every file gets its state row. The first listed file is made much
// longer than the others, so that the later ones finish parsing before it.
TEST_F(UsageScannerIT, ParallelParsingKeepsTheListOrder) {
  constexpr int fileCount = 40;
  for (int i = 0; i < fileCount; ++i) {
    const std::string session = "session-" + std::to_string(i);
    append(root_ / "p" / (session + ".jsonl"),
           {assistantLine("shared", repo_, json::array(), 100, session),
            assistantLine("own" + std::to_string(i), repo_, json::array(), 100, session)});
  }
  // The order is taken from the scanner's own listing, as the test must know which file comes
  // first and not assume it from the numbers in the names.
  const auto files = UsageScanner::transcriptFiles(root_);
  ASSERT_EQ(files.size(), static_cast<size_t>(fileCount));
  const std::string firstSession = files.front().stem().string();
  std::vector<json> filler;
  for (int i = 0; i < 20000; ++i) {
    // Lines of type "user" yield no usage row, so they cost parsing time without changing the
    // expected counts.
    filler.push_back({{"type", "user"}, {"message", {{"content", std::string(100, 'x')}}}});
  }
  append(files.front(), filler);

  // 40 files give 40 messages of their own plus one row for the shared key: 41 rows.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{fileCount, 0, fileCount + 1}));
  EXPECT_EQ(row("shared:req-shared")->sessionId, firstSession);
  for (const auto& file : files) {
    auto state = database_->read([&](SQLite::Database& db) { return UsageScanState::fetch(db, file.string()); });
    ASSERT_TRUE(state) << file;
    // The stored offset equals the file size, so each file was read to its end, the long one
    // included.
    EXPECT_EQ(state->byteOffset, static_cast<int64_t>(fs::file_size(file)));
  }
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{0, fileCount, 0}));
}

TEST_F(UsageScannerIT, HugeTokenCountsSaturateAndTheImportGoesOn) {
  std::string line = assistantLine("big", repo_).dump();
  // 1e999 is too large for a double, and a json value holding infinity would be dumped as null.
  // The number is therefore put into the finished text.
  line.replace(line.find("\"input_tokens\":100"), 18, "\"input_tokens\":1e999");
  fs::path file = root_ / "p" / "s.jsonl";
  fs::create_directories(file.parent_path());
  test::writeFile(file, line + "\n" + assistantLine("next", repo_).dump() + "\n");
  // The line after the huge one is imported too, so one extreme count does not stop the file.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 2}));
  EXPECT_EQ(row("big:req-big")->input, std::numeric_limits<int64_t>::max());
}

TEST_F(UsageScannerIT, PeekFindsTheWorkingFolderWithinTheLimit) {
  fs::path file = root_ / "p" / "s.jsonl";
  fs::create_directories(file.parent_path());
  std::string filler = json{{"type", "summary"}, {"summary", std::string(200, 'x')}}.dump() + "\n";
  std::string cwdLine = json{{"cwd", "/late"}}.dump() + "\n";
  // The first line is 9 bytes with its newline and is not JSON, so the search has to get past it.
  // A limit of 9 + filler.size() + 5 then ends five bytes into the third line, and an incomplete
  // line gives no folder.
  test::writeFile(file, "not json\n" + filler + cwdLine);
  EXPECT_EQ(UsageScanner::peekCwd(file, 1 << 17), "/late");
  // Cut inside the line that holds it: nothing.
  EXPECT_EQ(UsageScanner::peekCwd(file, 9 + filler.size() + 5), std::nullopt);
  EXPECT_EQ(UsageScanner::peekCwd(root_ / "absent.jsonl", 1 << 17), std::nullopt);
}

// A first line that is not JSON as a whole no longer decides the
// transcript's folder, and no broken line is counted.
TEST_F(UsageScannerIT, InvalidLinesDecideNothingAndCountNothing) {
  std::string bad = assistantLine("bad", (home() / "elsewhere").string()).dump();
  // JSON forbids a leading zero, so 01 makes the whole line invalid, though its working folder is
  // still readable as text.
  bad.replace(bad.find("\"input_tokens\":100"), 18, "\"input_tokens\":01");
  fs::path file = root_ / "p" / "s.jsonl";
  fs::create_directories(file.parent_path());
  test::writeFile(file, bad + "\n" + assistantLine("good", repo_).dump() + "\n");
  // Had the broken line decided the folder, the file would belong to no project and the result
  // would be all zeros.
  EXPECT_EQ(scanner_.scan(root_), (UsageScanner::ScanResult{1, 0, 1}));
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(row("good:req-good")->projectId, project_.id);
  EXPECT_EQ(row("good:req-good")->input, 100);
}

}  // namespace
}  // namespace tarnwick
