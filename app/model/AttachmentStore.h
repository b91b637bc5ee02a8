#pragma once
// Image attachments on disk: <attachments>/<task id>/<UUID>.png, written as
// handed in. The task id names a folder, so only a plain name is accepted.
#include <filesystem>
#include <optional>
#include <string>

#include <QByteArray>

namespace tarnwick::AttachmentStore {

// Whether `taskId` can name a folder of its own: not empty, not "." or "..",
// no "/" and no NUL.
bool isPlainName(const std::string& taskId);

// Writes `data` to a new file <attachments>/<task id>/<UPPER-CASE UUID>.png
// (folders made as needed) and returns the file's bare name. Nothing for an
// id that is not a plain name or when the file cannot be written. Blocking;
// safe on any thread.
std::optional<std::string> write(const std::filesystem::path& attachmentsDirectory, const std::string& taskId,
                                 const QByteArray& data);

}  // namespace tarnwick::AttachmentStore
