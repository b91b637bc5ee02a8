#pragma once
// The label and value rows of a task's properties list, in display order;
// rows whose value is absent are left out.
#include <optional>
#include <string>
#include <vector>

#include "loading/TaskDetailVM.h"

namespace tarnwick {

struct PropertyRow {
  // How the value is drawn: plain text, the priority chip, an actor (avatar
  // and name) or monospaced text.
  enum class Kind { text, chip, actor, mono };

  std::string label;
  Kind kind = Kind::text;
  std::string value;  // the text, the chip's label or the actor's name
  std::optional<ActorRef> actor;  // for Kind::actor
  std::optional<std::string> tooltip;  // the full commit hash

  bool operator==(const PropertyRow&) const = default;
};

namespace PropertyRows {

// Status, Priority, Type, Assigned, Created by, Plan, Milestone, Branch,
// Commit; the optional ones only when present (an empty text counts as
// present).
std::vector<PropertyRow> rows(const TaskDetailVM& detail);

// "In progress", "Cancelled", ...
std::string statusName(TaskStatus status);

// The stored type with each word capitalised: "Feature".
std::string typeName(TaskType type);

// The first seven characters of a commit hash (all of it when shorter).
std::string shortCommit(const std::string& commit);

}  // namespace PropertyRows
}  // namespace tarnwick
