#pragma once
// The first-run guide's texts, from the names of the connected agents.
#include <string>
#include <vector>

namespace tarnwick::GuideTexts {

// "", "A", "A and B", "A, B and C".
std::string list(const std::vector<std::string>& names);
// "an agent session" with none connected, else "a <first name> session".
std::string sessionPhrase(const std::vector<std::string>& names);
// "Cursor is connected." / "Claude Code and Codex are connected."; "" for none.
std::string connectedLine(const std::vector<std::string>& names);
// "Paste it into <session phrase> in this repo."
std::string copyLine(const std::vector<std::string>& names);
// "Ask your agent to plan this project, or press <hint>."
std::string leadLine(const std::string& newTaskHint);
// "Tasks tarn into Todo as the agent plans. Or add one yourself with <hint>."
std::string watchLine(const std::string& newTaskHint);
// "Step 1: Connect an agent", or "Step 1, done: Connect an agent".
std::string stepName(int number, const std::string& title, bool done);

}  // namespace tarnwick::GuideTexts
