/*
 * Builds errors that carry both a case with its text and a finished sentence. The named factories
 * choose the case, and render supplies the sentence unless the factory passes its own.
 */
#include "core/TarnwickError.h"

#include <utility>

namespace tarnwick {

namespace {
std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

// The base class is initialised first, so render reads value before it is moved into value_.
// render is static because no member exists yet at that point.
TarnwickError::TarnwickError(Case kind, std::string value)
    : std::runtime_error(render(kind, value)), kind_(kind), value_(std::move(value)) {}

// The sentence is not part of equality: two invalidKey errors for the same key are equal even when
// their example prefixes differ.
TarnwickError::TarnwickError(Case kind, std::string value, const std::string& sentence)
    : std::runtime_error(sentence), kind_(kind), value_(std::move(value)) {}

TarnwickError TarnwickError::projectNotFound(std::string token) {
  return TarnwickError(Case::projectNotFound, std::move(token));
}
TarnwickError TarnwickError::noProjectForFolder(std::string existingList) {
  return TarnwickError(Case::noProjectForFolder, std::move(existingList));
}
TarnwickError TarnwickError::invalidKey(std::string key) {
  return TarnwickError(Case::invalidKey, std::move(key));
}
TarnwickError TarnwickError::invalidKey(std::string key, const std::string& examplePrefix) {
  // The sentence must be built before the next statement moves key away.
  const std::string sentence = inQuotes(key) + " isn't a valid task key. Keys look like " + examplePrefix + "-45.";
  return TarnwickError(Case::invalidKey, std::move(key), sentence);
}
TarnwickError TarnwickError::taskNotFound(std::string key) {
  return TarnwickError(Case::taskNotFound, std::move(key));
}
TarnwickError TarnwickError::invalidArgument(std::string sentence) {
  return TarnwickError(Case::invalidArgument, std::move(sentence));
}

std::string TarnwickError::render(Case kind, const std::string& value) {
  switch (kind) {
    case Case::projectNotFound:
      return "No Tarnwick project matches " + inQuotes(value) +
             ". Call list_projects to see the keys, or create_project.";
    case Case::noProjectForFolder: {
      std::string text =
          "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. ";
      // An empty list means there are no projects, so the "Existing projects:" ending would have
      // nothing to name.
      if (value.empty()) return text + "There are no projects yet.";
      return text + "Existing projects: " + value + ".";
    }
    case Case::invalidKey:
      return inQuotes(value) + " isn't a valid task key. Keys look like TW-45.";
    case Case::taskNotFound:
      return "No task " + value + " in this project. Check the key with list_tasks.";
    case Case::invalidArgument:
      return value;
  }
  // Reached only for a value outside the enum, since each named case returns above.
  return value;
}

}  // namespace tarnwick
