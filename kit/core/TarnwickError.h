#pragma once
// The error raised when a request names something that does not exist or
// breaks a rule. Its what() is one complete English sentence written for
// whoever made the request: agents receive it unchanged as a tool's error
// text, the app shows it as a notice.

#include <stdexcept>
#include <string>

namespace tarnwick {

class TarnwickError : public std::runtime_error {
 public:
  // The cases, in their declaration order.
  enum class Case { projectNotFound, noProjectForFolder, invalidKey, taskNotFound, invalidArgument };

  // A project token (trimmed) or a project id found no project.
  static TarnwickError projectNotFound(std::string token);
  // No token was given and no project's folder holds the client's folders;
  // `existingList` is ProjectResolver::existingList of the candidates, empty
  // when there are none.
  static TarnwickError noProjectForFolder(std::string existingList);
  // A task key that does not parse, carried exactly as the caller gave it.
  static TarnwickError invalidKey(std::string key);
  // The same, with the example key written with the prefix of the project
  // the caller works in ("Keys look like NRV-45.").
  static TarnwickError invalidKey(std::string key, const std::string& examplePrefix);
  // A canonical task key (or a task id) that names no task.
  static TarnwickError taskNotFound(std::string key);
  // Any other broken rule; `sentence` is the whole message, used unchanged.
  static TarnwickError invalidArgument(std::string sentence);

  Case kind() const noexcept { return kind_; }
  // The text the case carries (token, list, key or sentence).
  const std::string& value() const noexcept { return value_; }
  // The sentence; the same text as what().
  std::string description() const { return what(); }

  // Same case and same carried text.
  friend bool operator==(const TarnwickError& a, const TarnwickError& b) noexcept {
    return a.kind_ == b.kind_ && a.value_ == b.value_;
  }

 private:
  TarnwickError(Case kind, std::string value);
  TarnwickError(Case kind, std::string value, const std::string& sentence);
  static std::string render(Case kind, const std::string& value);

  Case kind_;
  std::string value_;
};

}  // namespace tarnwick
