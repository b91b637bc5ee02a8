#include "model/BackupRetention.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <system_error>

namespace tarnwick::BackupRetention {

namespace fs = std::filesystem;

std::string dayName(Timestamp::Date date) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Plain ASCII digits whatever the person's locale says.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

bool isRetained(const std::string& fileName) {
  const std::string prefix = "tarnwick-";
  const std::string extension = ".sqlite";
  // "tarnwick-.sqlite" has no stem beyond the prefix but still takes part, as
  // any name with that beginning and that extension does.
  return fileName.size() >= prefix.size() + extension.size() && fileName.compare(0, prefix.size(), prefix) == 0 &&
         fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0;
}

std::vector<std::string> prune(const fs::path& folder, std::size_t keep) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (isRetained(name)) names.push_back(std::move(name));
  }
  if (error) return {};
  std::sort(names.begin(), names.end(), std::greater<>());
  std::vector<std::string> deleted;
  for (std::size_t i = keep; i < names.size(); ++i) {
    std::error_code ignored;
    if (fs::remove(folder / names[i], ignored)) deleted.push_back(names[i]);
  }
  return deleted;
}

}  // namespace tarnwick::BackupRetention
