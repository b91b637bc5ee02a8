#include "core/usage/UsageScanner.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "core/ProjectResolver.h"
#include "core/TaskResolver.h"
#include "core/usage/JsonLines.h"
#include "data/AppPaths.h"
#include "data/Checkpointer.h"
#include "data/Project.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/Timestamp.h"
#include "data/UsageRows.h"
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

// Reads at most `limit` bytes from the start of the file into the front of
// buffer, which only ever grows: a worker peeks every file through the one
// buffer it also reads whole files with. The count read; absent on any error.
std::optional<size_t> readHead(const std::filesystem::path& file, std::string& buffer, size_t limit) {
  FileHandle handle(openRegular(file));
  if (handle.get() < 0) return std::nullopt;
  if (buffer.size() < limit) buffer.resize(limit);
  size_t used = 0;
  while (used < limit) {
    ssize_t got = ::read(handle.get(), buffer.data() + used, limit - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  return used;
}

// The first "cwd" text among the lines of head.
std::optional<std::string> cwdOfHead(std::string_view head, JsonLines::Reader& reader) {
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

// The project and task a usage belongs to, per task key: its key's task when
// the key resolves (whatever project that is), else the transcript's project
// without a task (`resolved` false). Kept from file to file of a
// scan while nothing but the scan's own inserts changed the database: each
// file's transaction first checks that no other connection committed and
// that no other write of this process changed a row since the last file's.
class OwnerCache {
 public:
  struct Owner {
    bool resolved = false;
    std::string projectId;
    std::optional<std::string> taskId;
  };

  // At the start of a file's transaction: forgets everything when the
  // database may have changed since the end of the last one.
  void validate(SQLite::Database& db) {
    const Stamp now = stamp(db);
    if (now != stamp_) owners_.clear();
    stamp_ = now;
  }

  // At the end of a file's transaction, after its inserts.
  void settle(SQLite::Database& db) { stamp_ = stamp(db); }

  // The owner of `key`, resolved in this transaction when not known yet.
  const Owner& owner(SQLite::Database& db, const std::string& key) {
    auto cached = owners_.find(key);
    if (cached != owners_.end()) return cached->second;
    Owner found;
    try {
      auto [task, taskProject] = TaskResolver::resolve(db, key);
      found = Owner{true, std::move(taskProject.id), std::move(task.id)};
    } catch (const std::exception&) {
      // An unknown key or task, or a task row this build cannot read, keeps the
      // usage under the folder's project. A failing database shows up again in
      // the insert that follows, which does end the scan.
    }
    return owners_.emplace(key, std::move(found)).first->second;
  }

 private:
  // Another connection's commit moves the data version; a write of this
  // process (on the same connection) moves its count of changed rows.
  using Stamp = std::pair<int64_t, int64_t>;
  static Stamp stamp(SQLite::Database& db) {
    return {Queries::dataVersion(db), sqlite3_total_changes64(db.getHandle())};
  }

  std::unordered_map<std::string, Owner> owners_;
  Stamp stamp_{-1, -1};
};

// One file's transaction: its usage rows stored through the prepared
// statements of data/UsageRows.h, each under the owner its task key names.
class UsageWriter {
 public:
  UsageWriter(SQLite::Database& db, OwnerCache& owners) : db_(db), owners_(owners), statements_(db) {}

  // Writes the transcript's usage under project P; returns the rows inserted.
  // The texts are bound without copies: each outlives the statement's step.
  // Bindings stay between steps, so the owner is bound again only when it
  // changes.
  int64_t write(const ParsedTranscript& transcript, const Project& project, const std::string& agentId) {
    int64_t inserted = 0;
    statements_.bindAgent(agentId);
    const OwnerCache::Owner* bound = nullptr;
    bool first = true;
    for (const auto& usage : transcript.usages) {
      const OwnerCache::Owner* owner = usage.taskKey ? &owners_.owner(db_, *usage.taskKey) : nullptr;
      if (owner && !owner->resolved) owner = nullptr;
      if (first || owner != bound) {
        statements_.bindOwner(owner ? owner->projectId : project.id,
                              owner && owner->taskId ? &*owner->taskId : nullptr);
        bound = owner;
        first = false;
      }
      const ScannedUsageRow row{.messageKey = usage.messageKey,
                                .sessionId = usage.sessionId,
                                .model = usage.model,
                                .input = usage.input,
                                .output = usage.output,
                                .cacheWrite = usage.cacheWrite,
                                .cacheRead = usage.cacheRead,
                                .at = usage.at,
                                .phase = phaseText(usage.phase)};
      if (statements_.store(row)) ++inserted;
    }
    return inserted;
  }

 private:
  // The phase's stored text, which outlives every step it is bound to.
  static const std::string& phaseText(UsagePhase phase) {
    using Entries = decltype(EnumTexts<UsagePhase>::entries);
    static const auto texts = [] {
      std::array<std::string, std::tuple_size_v<Entries>> all;
      for (const auto& [value, text] : EnumTexts<UsagePhase>::entries) all[static_cast<size_t>(value)] = text;
      return all;
    }();
    return texts[static_cast<size_t>(phase)];
  }

  SQLite::Database& db_;
  OwnerCache& owners_;
  UsageRowStatements statements_;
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
  auto used = readHead(file, head, maxBytes);
  if (!used) return std::nullopt;
  JsonLines::Reader reader;
  return cwdOfHead(std::string_view(head.data(), *used), reader);
}

namespace {

// A changed transcript waiting to be imported, with its status as first seen.
struct ChangedFile {
  std::filesystem::path file;
  UsageScanState state;
};

// What reading a changed transcript found, made on a worker thread. Matching
// the folder to a project is done there too: it normalises every project's
// folder through the file system, which the writer should not wait for.
struct ReadOutcome {
  enum class Kind { unreadable, noProject, parsed };
  Kind kind = Kind::unreadable;
  ParsedTranscript transcript;
  std::optional<Project> project;  // of the transcript's cwd, when parsed
};

// A worker's buffers, kept from file to file.
struct WorkerBuffers {
  std::string bytes;  // sessions run to tens of megabytes: read in pieces
  JsonLines::Reader peekReader;
};

ReadOutcome readTranscript(const std::filesystem::path& file, const std::vector<Project>& projects,
                           const TranscriptParser& parser, WorkerBuffers& buffers) {
  ReadOutcome outcome;
  // Transcripts of folders that belong to no project are never read whole.
  std::optional<std::string> peeked;
  if (auto used = readHead(file, buffers.bytes, cwdPeekBytes)) {
    peeked = cwdOfHead(std::string_view(buffers.bytes.data(), *used), buffers.peekReader);
  }
  std::optional<Project> peekedProject;
  if (peeked) {
    peekedProject = projectFor(projects, *peeked);
    if (!peekedProject) {
      outcome.kind = ReadOutcome::Kind::noProject;
      return outcome;
    }
  }
  FileHandle handle(openRegular(file));
  if (handle.get() < 0) return outcome;
  TranscriptParser::Stream stream(parser);
  bool complete = JsonLines::forEachLineOfFile(handle.get(), buffers.bytes, [&](const char* begin, size_t length,
                                                                       size_t capacity) {
    stream.line(begin, length, capacity);
  });
  if (!complete) return outcome;
  outcome.transcript = stream.finish();
  outcome.kind = ReadOutcome::Kind::parsed;
  if (const auto& cwd = outcome.transcript.cwd) {
    outcome.project = cwd == peeked ? std::move(peekedProject) : projectFor(projects, *cwd);
  }
  return outcome;
}

// The processors this process may run on (taskset narrows it), at least 1.
unsigned usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Reads and parses the changed transcripts on worker threads, in list order
// and at most a few files ahead of the one writer, which takes the outcomes in
// the same order. A large transcript within reach is read before the files
// ahead of it: parsing it takes longer than writing many small ones, and the
// writer would otherwise reach it before it is ready. Memory stays at one
// read buffer per worker plus the parsed usage of the files read ahead.
class ReadAhead {
 public:
  ReadAhead(const std::vector<ChangedFile>& files, const std::vector<Project>& projects,
            const TranscriptParser& parser)
      : files_(files), projects_(projects), parser_(parser), outcomes_(files.size()), claimed_(files.size(), 0) {
    const unsigned workers = std::min<unsigned>(usableProcessors(), static_cast<unsigned>(files.size()));
    largeFirst_ = workers > 1;
    window_ = std::max<size_t>(16, size_t{8} * workers);
    // Starting a thread costs the starting thread up to a millisecond, which
    // the writer would spend waiting for the first file: each worker starts
    // the next one and then reads. When the system refuses a thread, the
    // workers started so far do the reading.
    threads_.resize(workers);
    threads_[0] = std::thread([this] { start(1); });
  }
  ~ReadAhead() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    // Worker i fills slot i + 1 before it reads, so once it has ended the
    // next slot holds its thread or stays empty.
    for (auto& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The outcome of file `index`, waiting for it; call with 0, 1, 2 … in turn.
  ReadOutcome take(size_t index) {
    std::unique_lock lock(mutex_);
    awaited_ = index;
    ready_.wait(lock, [&] { return outcomes_[index].has_value(); });
    awaited_ = noFile;
    ReadOutcome outcome = std::move(*outcomes_[index]);
    outcomes_[index].reset();
    taken_ = index + 1;
    // One more file fits in the window: wake one idle worker, if any (waking
    // them all on every file cost the writer a system call each time).
    const bool wake = idleWorkers_ > 0;
    lock.unlock();
    if (wake) room_.notify_one();
    return outcome;
  }

  // Hands a written outcome back: a worker frees it. Its thousands of small
  // strings came from the worker's heap, and freeing them cost the writer,
  // the one thread everything waits for, time and lock traffic.
  void recycle(ReadOutcome&& outcome) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      spent_.push_back(std::move(outcome));
      // With every file read, the idle workers are there only to free.
      wake = idleWorkers_ > 0 && next_ >= files_.size();
    }
    if (wake) room_.notify_one();
  }

 private:
  // Transcripts at least this large are read as soon as they are in reach.
  static constexpr int64_t largeFileBytes = int64_t{8} << 20;

  // The next file to read: the one the writer needs next when no worker has
  // it yet (else the writer would wait for a large file read first), then
  // the largest large one within the window, else the first one not taken
  // yet. Under mutex_, with next_ within the window.
  size_t claim() {
    size_t index = next_;
    if (largeFirst_ && next_ != taken_) {
      const size_t end = std::min(files_.size(), taken_ + window_);
      int64_t largest = largeFileBytes - 1;
      for (size_t i = next_; i < end; ++i) {
        if (!claimed_[i] && files_[i].state.byteOffset > largest) {
          index = i;
          largest = files_[i].state.byteOffset;
        }
      }
    }
    claimed_[index] = 1;
    while (next_ < files_.size() && claimed_[next_]) ++next_;
    return index;
  }

  void start(size_t next) {
    if (next < threads_.size()) {
      try {
        threads_[next] = std::thread([this, next] { start(next + 1); });
      } catch (const std::exception&) {
        // Fewer workers.
      }
    }
    work();
  }

  void work() {
    WorkerBuffers buffers;
    for (;;) {
      size_t index;
      std::vector<ReadOutcome> spent;
      {
        std::unique_lock lock(mutex_);
        ++idleWorkers_;
        // Once every file is taken, a worker stays to free what the writer
        // hands back, which would otherwise be left to the writer at the end.
        room_.wait(lock, [&] {
          return stopping_ || (next_ >= files_.size() ? !spent_.empty() : next_ < taken_ + window_);
        });
        --idleWorkers_;
        if (stopping_) return;
        spent.swap(spent_);
        if (next_ >= files_.size()) {
          lock.unlock();
          spent.clear();
          continue;
        }
        index = claim();
      }
      spent.clear();
      ReadOutcome outcome;
      try {
        outcome = readTranscript(files_[index].file, projects_, parser_, buffers);
      } catch (const std::exception&) {
        // Out of memory on one huge transcript: leave it for the next scan.
        outcome = ReadOutcome{};
      }
      bool awaited;
      {
        std::lock_guard lock(mutex_);
        outcomes_[index] = std::move(outcome);
        awaited = awaited_ == index;
      }
      if (awaited) ready_.notify_one();
    }
  }

  const std::vector<ChangedFile>& files_;
  const std::vector<Project>& projects_;
  const TranscriptParser& parser_;
  static constexpr size_t noFile = static_cast<size_t>(-1);
  std::mutex mutex_;
  std::condition_variable ready_;  // the writer waits here for the outcome of `awaited_`
  std::condition_variable room_;   // idle workers wait here for room in the window
  size_t awaited_ = noFile;
  unsigned idleWorkers_ = 0;
  std::vector<std::optional<ReadOutcome>> outcomes_;
  std::vector<char> claimed_;  // per file: a worker has taken it
  size_t next_ = 0;            // the first file not taken yet
  bool largeFirst_ = false;
  size_t taken_ = 0;
  size_t window_ = 2;
  std::vector<ReadOutcome> spent_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

UsageScanner::ScanResult UsageScanner::scan(const std::filesystem::path& root) const {
  ScanResult result;
  auto files = transcriptFiles(root);
  if (files.empty()) return result;

  auto projects = database->read([](SQLite::Database& db) { return Queries::activeProjects(db); });

  // Which transcripts changed since their last import. Only this scanner
  // writes the state rows, so checking them all first finds what checking
  // each just before its import would.
  std::vector<ChangedFile> changed;
  database->read([&](SQLite::Database& db) {
    for (const auto& file : files) {
      auto status = fileStatus(file);
      if (!status) continue;
      UsageScanState state{file.string(), status->size, status->mtime};
      auto stored = UsageScanState::fetch(db, state.file);
      if (stored && stored->byteOffset == state.byteOffset && stored->mtime == state.mtime) {
        ++result.filesSkipped;
        continue;
      }
      changed.push_back(ChangedFile{file, std::move(state)});
    }
  });
  if (changed.empty()) return result;

  // Workers read and parse ahead; this thread writes each file in list order,
  // one transaction per file.
  ReadAhead reader(changed, projects, parser);
  // Held for the scope: the handle may move to another file meanwhile.
  const std::shared_ptr<ConnectionPool> pool = database->pool();
  Checkpointer::Bulk bulk(pool->checkpointer());
  OwnerCache owners;
  for (size_t i = 0; i < changed.size(); ++i) {
    ReadOutcome outcome = reader.take(i);
    const UsageScanState& state = changed[i].state;
    switch (outcome.kind) {
      case ReadOutcome::Kind::unreadable:
        continue;
      case ReadOutcome::Kind::noProject:
        database->write([&](SQLite::Database& db) {
          owners.validate(db);
          state.save(db);
          owners.settle(db);
        });
        continue;
      case ReadOutcome::Kind::parsed:
        break;
    }
    database->write([&](SQLite::Database& db) {
      owners.validate(db);
      if (outcome.project) {
        UsageWriter writer(db, owners);
        result.rowsInserted += writer.write(outcome.transcript, *outcome.project, parser.agentId);
        ++result.filesScanned;
      }
      state.save(db);
      owners.settle(db);
    });
    reader.recycle(std::move(outcome));
  }
  return result;
}

void UsageScanner::resetScanState() const {
  database->write([](SQLite::Database& db) { UsageScanState::deleteAll(db); });
}

}  // namespace tarnwick
