#pragma once
// The router's own error: a tool name that names no tool.

#include <stdexcept>
#include <string>

namespace tarnwick {

class ToolError : public std::runtime_error {
 public:
  // what(): Unknown tool "<name>".
  static ToolError unknownTool(const std::string& name) { return ToolError(name); }

  const std::string& name() const { return name_; }
  friend bool operator==(const ToolError& a, const ToolError& b) { return a.name_ == b.name_; }

 private:
  explicit ToolError(const std::string& name)
      : std::runtime_error("Unknown tool \"" + name + "\"."), name_(name) {}
  std::string name_;
};

}  // namespace tarnwick
