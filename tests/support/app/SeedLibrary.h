#pragma once
// A library as agents leave it through the helper: cards with one- and
// two-line titles in every lane, a blocked one and a parked backlog.
#include <string>
#include <vector>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick::test {

struct Library {
  std::string projectId;
  std::vector<std::string> oneLine;  // to do, in progress and done
  std::vector<std::string> twoLine;  // to do and in progress
  std::vector<std::string> backlog;
};

// The fixtures' one way to make a project and a task as a person (or `actor`)
// does through the Writer. A status past "to do" is set by an update, as the
// board does; the id is returned.
std::string seedProject(const Writer& writer, const std::string& name, const std::string& prefix,
                        const std::string& actor = "human");
std::string seedTask(const Writer& writer, const std::string& projectId, const std::string& title,
                     TaskStatus status = TaskStatus::todo, const std::string& actor = "human");

// The fixtures' project() and task(), written once: seedProject and seedTask
// through the writer the fixture holds.
class SeedsThroughWriter {
 public:
  virtual ~SeedsThroughWriter() = default;
  std::string project(const std::string& name, const std::string& prefix) const {
    return seedProject(seedingWriter(), name, prefix);
  }
  std::string task(const std::string& projectId, const std::string& title,
                   TaskStatus status = TaskStatus::todo) const {
    return seedTask(seedingWriter(), projectId, title, status);
  }

 protected:
  virtual const Writer& seedingWriter() const = 0;
};

// A title long enough to wrap to a second line on any lane; `n` tells them apart.
std::string longTitle(int n);

Library seedLibrary(const Writer& writer, const std::string& name, const std::string& prefix);

// `tokens` input tokens an agent spent on `taskId` at `at`, stored as the usage
// scan stores them; `messageKey` must be new to the file.
void recordUsage(TarnwickDatabase& database, const std::string& messageKey, const std::string& projectId,
                 const std::string& taskId, const std::string& at, int64_t tokens);

}  // namespace tarnwick::test
