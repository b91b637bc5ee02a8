#include "core/usage/UsageScanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <unordered_map>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/ProjectResolver.h"
#include "core/TaskResolver.h"
#include "core/usage/JsonLines.h"
#include "data/AppPaths.h"
#include "data/Project.h"
#include "data/Queries.h"
#include "data/Timestamp.h"
#include "data/UsageScanState.h"

namespace tarnwick {

namespace {

constexpr size_t cwdPeekBytes = 131072;

// An open descriptor that closes itself.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a transcript for reading only when it is a regular file. O_NONBLOCK
// keeps a FIFO that slipped in from blocking the open; O_NOFOLLOW refuses a
// link swapped in after the listing.
int openRegular(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads at most `limit` bytes from the start of the file. False on any error.
bool readHead(const std::filesystem::path& file, std::string& buffer, size_t limit) {
  FileHandle handle(openRegular(file));
  if (handle.get() < 0) return false;
  buffer.resize(limit);
  size_t used = 0;
  while (used < limit) {
    ssize_t got = ::read(handle.get(), buffer.data() + used, limit - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  buffer.resize(used);
  return true;
}

struct FileStatus {
  int64_t size;
  std::string mtime;
};

std::optional<FileStatus> fileStatus(const std::filesystem::path& file) {
  struct stat info;
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                      std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  return FileStatus{static_cast<int64_t>(info.st_size), Timestamp::string(modified)};
}

// The prepared statements of one file's transaction, reused for every usage.
class UsageWriter {
 public:
  explicit UsageWriter(SQLite::Database& db)
      : db_(db),
        insert_(db,
                "INSERT OR IGNORE INTO token_usage (message_key, project_id, task_id, agent_id, session_id, model, "
                "input, output, cache_write, cache_read, at, phase) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        // Rows already stored only get their phase refreshed; leaving equal
        // phases alone keeps a re-read of a long session from rewriting pages.
        updatePhase_(db, "UPDATE token_usage SET phase = ? WHERE message_key = ? AND phase IS NOT ?") {}

  // Writes the transcript's usage under project P; returns the rows inserted.
  int64_t write(const ParsedTranscript& transcript, const Project& project, const std::string& agentId) {
    int64_t inserted = 0;
    for (const auto& usage : transcript.usages) {
      auto [projectId, taskId] = owner(usage.taskKey, project);
      std::string_view phase = toText(usage.phase);
      insert_.reset();
      insert_.clearBindings();
      insert_.bind(1, usage.messageKey);
      insert_.bind(2, projectId);
      if (taskId) {
        insert_.bind(3, *taskId);
      } else {
        insert_.bind(3);
      }
      insert_.bind(4, agentId);
      insert_.bind(5, usage.sessionId);
      insert_.bind(6, usage.model);
      insert_.bind(7, usage.input);
      insert_.bind(8, usage.output);
      insert_.bind(9, usage.cacheWrite);
      insert_.bind(10, usage.cacheRead);
      insert_.bind(11, usage.at);
      insert_.bind(12, std::string(phase));
      if (insert_.exec() > 0) {
        ++inserted;
        continue;
      }
      updatePhase_.reset();
      updatePhase_.bind(1, std::string(phase));
      updatePhase_.bind(2, usage.messageKey);
      updatePhase_.bind(3, std::string(phase));
      updatePhase_.exec();
    }
    return inserted;
  }

 private:
  using Owner = std::pair<std::string, std::optional<std::string>>;

  // The project and task a usage belongs to: its key's task when the key
  // resolves (whatever project that is), else the transcript's project without
  // a task. Cached per key for the file.
  const Owner& owner(const std::optional<std::string>& key, const Project& project) {
    if (!key) {
      fallback_ = Owner{project.id, std::nullopt};
      return fallback_;
    }
    auto cached = cache_.find(*key);
    if (cached != cache_.end()) return cached->second;
    Owner found{project.id, std::nullopt};
    try {
      auto [task, taskProject] = TaskResolver::resolve(db_, *key);
      found = Owner{taskProject.id, task.id};
    } catch (const std::exception&) {
      // An unknown key or task, or a task row this build cannot read, keeps the
      // usage under the folder's project. A failing database shows up again in
      // the insert that follows, which does end the scan.
    }
    return cache_.emplace(*key, std::move(found)).first->second;
  }

  SQLite::Database& db_;
  SQLite::Statement insert_;
  SQLite::Statement updatePhase_;
  std::unordered_map<std::string, Owner> cache_;
  Owner fallback_;
};

std::optional<Project> projectFor(const std::vector<Project>& projects, const std::string& cwd) {
  return ProjectResolver::match(projects, {cwd});
}

}  // namespace

std::filesystem::path UsageScanner::defaultClaudeProjectsRoot() {
  return homeDirectory() / ".claude" / "projects";
}

std::vector<std::filesystem::path> UsageScanner::transcriptFiles(const std::filesystem::path& under) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(under, fs::directory_options::skip_permission_denied, error);
  if (error) return {};
  for (fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const fs::directory_entry& entry = *it;
    std::string name = entry.path().filename().string();
    std::error_code statusError;
    fs::file_status status = entry.symlink_status(statusError);
    if (statusError) continue;
    if (!name.empty() && name.front() == '.') {
      if (fs::is_directory(status)) it.disable_recursion_pending();
      continue;
    }
    if (fs::is_regular_file(status) && entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  return files;
}

std::optional<std::string> UsageScanner::peekCwd(const std::filesystem::path& file, size_t maxBytes) {
  std::string head;
  if (!readHead(file, head, maxBytes)) return std::nullopt;
  JsonLines::Reader reader;
  std::optional<std::string> cwd;
  JsonLines::forEachLine(head, [&](const char* begin, size_t length, size_t capacity) {
    if (cwd) return;
    simdjson::ondemand::document document;
    if (reader.iterate(begin, length, capacity, document)) return;
    simdjson::ondemand::object object;
    if (document.get_object().get(object)) return;
    std::optional<std::string> found;
    for (auto field : object) {
      std::string_view key;
      simdjson::ondemand::value value;
      if (field.unescaped_key().get(key) || field.value().get(value)) return;  // a cut-off line
      if (key != "cwd" || found) continue;
      simdjson::ondemand::json_type type;
      if (value.type().get(type)) return;
      std::string_view text;
      if (type == simdjson::ondemand::json_type::string) {
        if (value.get_string().get(text)) return;
        found = std::string(text);
      }
    }
    cwd = std::move(found);
  });
  return cwd;
}

UsageScanner::ScanResult UsageScanner::scan(const std::filesystem::path& root) const {
  ScanResult result;
  auto files = transcriptFiles(root);
  if (files.empty()) return result;

  auto projects = database->read([](SQLite::Database& db) { return Queries::activeProjects(db); });
  std::string buffer;  // one read buffer for every file: sessions run to tens of megabytes

  for (const auto& file : files) {
    auto status = fileStatus(file);
    if (!status) continue;
    UsageScanState state{file.string(), status->size, status->mtime};

    auto stored = database->read([&](SQLite::Database& db) { return UsageScanState::fetch(db, state.file); });
    if (stored && stored->byteOffset == state.byteOffset && stored->mtime == state.mtime) {
      ++result.filesSkipped;
      continue;
    }

    // Transcripts of folders that belong to no project are never read whole.
    if (auto cwd = peekCwd(file, cwdPeekBytes); cwd && !projectFor(projects, *cwd)) {
      database->write([&](SQLite::Database& db) { state.save(db); });
      continue;
    }

    FileHandle handle(openRegular(file));
    if (handle.get() < 0) continue;
    TranscriptParser::Stream stream(parser);
    bool complete = JsonLines::forEachLineOfFile(handle.get(), buffer, [&](const char* begin, size_t length,
                                                                         size_t capacity) {
      stream.line(begin, length, capacity);
    });
    if (!complete) continue;
    ParsedTranscript transcript = stream.finish();

    database->write([&](SQLite::Database& db) {
      std::optional<Project> project;
      if (transcript.cwd) project = projectFor(projects, *transcript.cwd);
      if (project) {
        UsageWriter writer(db);
        result.rowsInserted += writer.write(transcript, *project, parser.agentId);
        ++result.filesScanned;
      }
      state.save(db);
    });
  }
  return result;
}

void UsageScanner::resetScanState() const {
  database->write([](SQLite::Database& db) { UsageScanState::deleteAll(db); });
}

}  // namespace tarnwick
