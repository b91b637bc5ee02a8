#pragma once
// The main window's sixteen keyboard commands: one table of identifiers,
// menu titles, shortcuts and effects on the model, read by the menus and the
// root view so every place that offers a command behaves the same. Used on
// the GUI thread.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include <QKeySequence>
#include <QString>

namespace tarnwick {

class AppModel;

enum class CommandID {
  board,
  list,
  plans,
  bugs,
  toggleInspector,
  backlog,
  back,
  markDone,
  moveLeft,
  moveRight,
  newTask,
  newBug,
  newProject,
  copyProjectPath,
  copyPrompt,
  search,
};

namespace CommandIDs {
// Every identifier in declaration order.
const std::array<CommandID, 16>& all();
// The identifier's raw text, equal to its name ("toggleInspector").
std::string_view raw(CommandID id);
// The identifier whose raw text is exactly `text`; nothing for any other text.
std::optional<CommandID> fromRaw(std::string_view text);
}  // namespace CommandIDs

// What performing a command does. `Run` acts at once; `RunAsync` starts work
// at once that ends later, and the perform returns without waiting for it;
// `Unimplemented` does nothing.
struct CommandEffect {
  struct Run {
    std::function<void(AppModel&)> action;
  };
  struct RunAsync {
    std::function<void(AppModel&)> start;
  };
  struct Unimplemented {};
  std::variant<Run, RunAsync, Unimplemented> kind;
};

struct Command {
  CommandID id;
  QString title;  // the menu title
  std::optional<QKeySequence> shortcut;
  CommandEffect effect;
};

namespace CommandRegistry {

// The table, one command per identifier, built once on first use.
const std::map<CommandID, Command>& all();
// Runs the command's effect on `model` and returns at once.
void perform(CommandID id, AppModel& model);
// The key hint shown wherever the command is offered ("Ctrl+Shift+N"); empty
// for a command without a shortcut.
QString hint(CommandID id);

}  // namespace CommandRegistry

}  // namespace tarnwick
