/*
 * Stores image bytes as a new file in a folder named after the task, checking the id before it
 * becomes part of a path.
 */
#include "model/AttachmentStore.h"

#include <fstream>
#include <system_error>

#include <QUuid>

namespace tarnwick::AttachmentStore {

bool isPlainName(const std::string& taskId) {
  if (taskId.empty() || taskId == "." || taskId == "..") return false;
  return taskId.find('/') == std::string::npos && taskId.find('\0') == std::string::npos;
}

std::optional<std::string> write(const std::filesystem::path& attachmentsDirectory, const std::string& taskId,
                                 const QByteArray& data) {
  if (!isPlainName(taskId)) return std::nullopt;
  const std::string fileName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".png";
  const std::filesystem::path folder = attachmentsDirectory / taskId;
  // Not examined, because a folder that could not be made shows up as a failed open below.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::ofstream out(folder / fileName, std::ios::binary | std::ios::trunc);
  if (!out) return std::nullopt;
  out.write(data.constData(), data.size());
  // Closing flushes the buffer, so the check after it also catches late errors such as a full
  // disk.
  out.close();
  if (!out) return std::nullopt;
  return fileName;
}

}  // namespace tarnwick::AttachmentStore
