#pragma once
// A private copy of the person's database for a capture on real data, so that
// nothing the capture writes reaches the real file. The copy lives in a new
// folder "tarnwick-evidence-<UUID>" under $XDG_RUNTIME_DIR (else the temp
// folder), made exclusively with mode 0700, and is taken with SQLite's online
// backup from a read-only connection, so a helper writing meanwhile cannot
// tear it. The folder is deleted when the object goes away.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tarnwick {

class TarnwickDatabase;

class EvidenceCopy {
 public:
  // Copies `source` (a missing source gives a fresh empty database) and opens
  // the copy. Never throws: a failure leaves database() empty, and whatever
  // folder was made is still deleted later.
  EvidenceCopy(const std::filesystem::path& source, const std::map<std::string, std::string>& environment);
  ~EvidenceCopy();
  EvidenceCopy(const EvidenceCopy&) = delete;
  EvidenceCopy& operator=(const EvidenceCopy&) = delete;

  const std::shared_ptr<TarnwickDatabase>& database() const { return database_; }
  // Empty when no folder could be made.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<TarnwickDatabase> database_;
};

}  // namespace tarnwick
