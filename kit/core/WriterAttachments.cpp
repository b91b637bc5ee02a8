// Writer: files attached to a task.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/Attachment.h"
#include "data/Identifiers.h"

namespace tarnwick {

void Writer::addAttachment(const std::string& taskId, const std::string& fileName) const {
  const std::string now = clock();
  // The row keeps the file's name, not its contents, and the attachment adds no activity row and
  // no search row.
  transactAndPost([&](SQLite::Database& db) {
    Attachment{Identifiers::make(), taskId, fileName, now}.insert(db);
  });
}

}  // namespace tarnwick
