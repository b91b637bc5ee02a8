/*
 * Builds the guide's sentences from agent names and a shortcut hint passed in by the caller. Agent
 * names are isolated where they are inserted, in the list and the session phrase, and the longer
 * lines are composed from those two. Hints and step titles are inserted as given.
 */
#include "model/screens/GuideTexts.h"

#include "loading/DisplayText.h"

namespace tarnwick::GuideTexts {

// Agents name themselves: each name is isolated from the guide's words.
std::string list(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string text = DisplayText::isolated(names.front());
  for (size_t i = 1; i < names.size(); ++i) {
    // Only the last name gets " and ": for three names, i = 1 adds ", " and i = 2 adds " and ".
    text += (i + 1 == names.size() ? " and " : ", ") + DisplayText::isolated(names[i]);
  }
  return text;
}

std::string sessionPhrase(const std::vector<std::string>& names) {
  return names.empty() ? "an agent session" : "a " + DisplayText::isolated(names.front()) + " session";
}

std::string connectedLine(const std::vector<std::string>& names) {
  // Without this return an empty list would still yield " are connected."
  if (names.empty()) return "";
  return list(names) + (names.size() == 1 ? " is" : " are") + " connected.";
}

std::string copyLine(const std::vector<std::string>& names) {
  return "Paste it into " + sessionPhrase(names) + " in this repo.";
}

std::string leadLine(const std::string& newTaskHint) {
  return "Ask your agent to plan this project, or press " + newTaskHint + ".";
}

std::string watchLine(const std::string& newTaskHint) {
  return "Tasks tarn into Todo as the agent plans. Or add one yourself with " + newTaskHint + ".";
}

std::string stepName(int number, const std::string& title, bool done) {
  return "Step " + std::to_string(number) + (done ? ", done: " : ": ") + title;
}

}  // namespace tarnwick::GuideTexts
