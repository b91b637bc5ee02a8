#pragma once
// Markdown export of a board: one checklist section per column.

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::Exporter {

struct Row {
  std::string key;
  std::string title;
  bool done = false;

  bool operator==(const Row&) const = default;
};

// A column as the board shows it: its title and its cards, in board order.
using Column = std::pair<std::string, std::vector<Row>>;

// Renders "# <project>" followed by one "## <column>" checklist per column that
// has rows (empty columns are left out, heading included). Keys and titles are
// written unchanged; the text always ends in a line feed. Cannot fail.
std::string markdown(const std::string& projectName, const std::vector<Column>& columns);

}  // namespace tarnwick::Exporter
