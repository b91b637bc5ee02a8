/*
 * Builds a task's property rows by appending them in display order, testing each optional field
 * before it is dereferenced. textRow and actorRow fill the row structure, so each kind is set in
 * one place; just the commit row adds a tooltip afterwards.
 */
#include "model/components/PropertyRows.h"

#include "core/GraphemeText.h"
#include "core/Text.h"

namespace tarnwick::PropertyRows {

namespace {

constexpr std::size_t kShortCommitLength = 7;

PropertyRow textRow(std::string label, std::string value, PropertyRow::Kind kind = PropertyRow::Kind::text) {
  return PropertyRow{std::move(label), kind, std::move(value), std::nullopt, std::nullopt};
}

PropertyRow actorRow(std::string label, const ActorRef& actor) {
  // The name is stored as the value too, so the row has a text even for a reader that ignores the
  // actor.
  return PropertyRow{std::move(label), PropertyRow::Kind::actor, actor.displayName, actor, std::nullopt};
}

// Upper-cases the first letter of every blank-separated word and lower-cases
// the rest.
std::string capitalizedWords(std::string_view text) {
  std::string out;
  std::string word;
  auto flush = [&] {
    if (word.empty()) return;
    // Takes a whole grapheme, not a byte, so a multi-byte first letter is not cut apart.
    // first.size() is in bytes, which is what substr needs.
    const std::string first = GraphemeText::prefix(word, 1);
    out += Text::uppercased(first) + Text::lowercased(word.substr(first.size()));
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flush();
      // Each blank is copied as it comes, so runs of blanks survive; flush does nothing between
      // them.
      out += c;
    } else {
      word += c;
    }
  }
  // The last word has no blank after it; without this call "feature" would give an empty result.
  flush();
  return out;
}

}  // namespace

std::string statusName(TaskStatus status) { return std::string(displayName(status)); }

std::string typeName(TaskType type) { return capitalizedWords(toText(type)); }

std::string shortCommit(const std::string& commit) { return GraphemeText::prefix(commit, kShortCommitLength); }

std::vector<PropertyRow> rows(const TaskDetailVM& detail) {
  std::vector<PropertyRow> out;
  out.push_back(textRow("Status", statusName(detail.status)));
  out.push_back(textRow("Priority", detail.priorityLabel, PropertyRow::Kind::chip));
  out.push_back(textRow("Type", typeName(detail.type)));
  if (detail.assigned) out.push_back(actorRow("Assigned", *detail.assigned));
  out.push_back(actorRow("Created by", detail.createdBy));
  if (detail.planName) out.push_back(textRow("Plan", *detail.planName));
  if (detail.milestoneName) out.push_back(textRow("Milestone", *detail.milestoneName));
  if (detail.branch) out.push_back(textRow("Branch", *detail.branch, PropertyRow::Kind::mono));
  if (detail.commit) {
    PropertyRow row = textRow("Commit", shortCommit(*detail.commit), PropertyRow::Kind::mono);
    // The value shows only the shortened hash, so the tooltip keeps the full one reachable.
    row.tooltip = *detail.commit;
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace tarnwick::PropertyRows
