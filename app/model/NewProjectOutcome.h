#pragma once
// The result of creating a project from a name and an optional folder.
#include <string>
#include <utility>

namespace tarnwick {

struct NewProjectOutcome {
  enum class Kind { created, alreadyLinked, failed };
  Kind kind = Kind::failed;
  std::string id;  // empty for failed

  static NewProjectOutcome created(std::string id) { return {Kind::created, std::move(id)}; }
  static NewProjectOutcome alreadyLinked(std::string id) { return {Kind::alreadyLinked, std::move(id)}; }
  static NewProjectOutcome failed() { return {}; }
  bool operator==(const NewProjectOutcome&) const = default;
};

}  // namespace tarnwick
