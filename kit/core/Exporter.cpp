/*
 * Builds the checklist text in one pass, keeping the given order; when no column has rows, only
 * the project heading line remains.
 */
#include "core/Exporter.h"

namespace tarnwick::Exporter {

std::string markdown(const std::string& projectName, const std::vector<Column>& columns) {
  std::string out = "# " + projectName + "\n";
  for (const auto& [title, rows] : columns) {
    if (rows.empty()) continue;
    out += "\n## " + title + "\n\n";
    for (const auto& row : rows) {
      out += "- [";
      out += row.done ? "x" : " ";
      out += "] " + row.key + " " + row.title + "\n";
    }
  }
  return out;
}

}  // namespace tarnwick::Exporter
