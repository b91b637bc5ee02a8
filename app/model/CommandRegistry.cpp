/*
 * Turns a command identifier into an effect on the model. Two tables carry the work: a constexpr
 * list pairing each identifier with its raw text, which CommandIDs scans in either direction, and
 * a map from identifier to Command, built on first use and then shared read-only. The effect found
 * in the map is called with the AppModel passed in, so the table itself holds no model. Adding a
 * command means extending the enum, both tables and the array sizes together.
 */
#include "model/CommandRegistry.h"

#include "model/AppModel.h"
#include "model/ProjectEdits.h"
#include "model/design/KeyHint.h"
#include "model/TaskActions.h"
#include "model/BoardTab.h"
#include "model/Navigation.h"
#include "model/PromptCopies.h"

namespace tarnwick {

namespace {

// Row order is what CommandIDs::all() returns, so it follows the enum's declaration order. If the
// size grew without a new row, the spare slot would be value-initialised to CommandID::board with
// empty text, and fromRaw("") would then find board.
constexpr std::array<std::pair<CommandID, std::string_view>, 16> rawTexts{{
    {CommandID::board, "board"},
    {CommandID::list, "list"},
    {CommandID::plans, "plans"},
    {CommandID::bugs, "bugs"},
    {CommandID::toggleInspector, "toggleInspector"},
    {CommandID::backlog, "backlog"},
    {CommandID::back, "back"},
    {CommandID::markDone, "markDone"},
    {CommandID::moveLeft, "moveLeft"},
    {CommandID::moveRight, "moveRight"},
    {CommandID::newTask, "newTask"},
    {CommandID::newBug, "newBug"},
    {CommandID::newProject, "newProject"},
    {CommandID::copyProjectPath, "copyProjectPath"},
    {CommandID::copyPrompt, "copyPrompt"},
    {CommandID::search, "search"},
}};

// Wraps a callable as an effect that is finished when it returns; it differs from runAsync() only
// in the variant alternative it picks.
CommandEffect run(std::function<void(AppModel&)> action) { return {CommandEffect::Run{std::move(action)}}; }

CommandEffect runAsync(std::function<void(AppModel&)> start) {
  return {CommandEffect::RunAsync{std::move(start)}};
}

// Command maps to Ctrl and Option to Alt; Shift stays Shift.
QKeySequence keys(QKeyCombination combination) { return QKeySequence(combination); }

std::map<CommandID, Command> buildTable() {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const std::array<Command, 16> commands{{
      {CommandID::board, "Board", keys(ctrl | Qt::Key_1),
       run([](AppModel& m) { m.navigation().select(BoardTab::board); })},
      {CommandID::list, "List", keys(ctrl | Qt::Key_2),
       run([](AppModel& m) { m.navigation().select(BoardTab::list); })},
      {CommandID::plans, "Plans", keys(ctrl | Qt::Key_3),
       run([](AppModel& m) { m.navigation().select(BoardTab::plans); })},
      {CommandID::bugs, "Bugs", keys(ctrl | Qt::Key_4),
       run([](AppModel& m) { m.navigation().select(BoardTab::bugs); })},
      {CommandID::toggleInspector, "Toggle inspector", keys(ctrlAlt | Qt::Key_I),
       run([](AppModel& m) { m.toggleInspector(); })},
      {CommandID::backlog, "Backlog", keys(ctrl | Qt::Key_B), run([](AppModel& m) { m.navigation().toggleBacklog(); })},
      {CommandID::back, "Back", keys(ctrl | Qt::Key_BracketLeft),
       run([](AppModel& m) { m.navigation().closeTaskDetail(); })},
      {CommandID::markDone, "Mark done", keys(ctrl | Qt::Key_Return),
       runAsync([](AppModel& m) { m.actions().markOpenDone(); })},
      {CommandID::moveLeft, "Move card left", keys(ctrlAlt | Qt::Key_Left),
       runAsync([](AppModel& m) { m.actions().moveOpenTask(-1); })},
      {CommandID::moveRight, "Move card right", keys(ctrlAlt | Qt::Key_Right),
       runAsync([](AppModel& m) { m.actions().moveOpenTask(1); })},
      {CommandID::newTask, "New task", keys(ctrl | Qt::Key_N), run([](AppModel& m) { m.newTask(); })},
      {CommandID::newBug, "New bug", keys(ctrlShift | Qt::Key_N), run([](AppModel& m) { m.newBug(); })},
      {CommandID::newProject, QStringLiteral("New project\u2026"), keys(ctrlAlt | Qt::Key_N),
       run([](AppModel& m) { m.newProject(); })},
      {CommandID::copyProjectPath, "Copy project path", keys(ctrlAlt | Qt::Key_C),
       run([](AppModel& m) { m.projects().copyCurrentPath(); })},
      {CommandID::copyPrompt, "Copy as prompt", keys(ctrlShift | Qt::Key_C),
       run([](AppModel& m) { m.prompts().copySelectedPrompt(); })},
      {CommandID::search, "Search", keys(ctrl | Qt::Key_K), run([](AppModel& m) { m.setPaletteOpen(true); })},
  }};
  std::map<CommandID, Command> table;
  // emplace keeps the first row for an identifier and silently drops a later duplicate. The map
  // orders by enum value, so iterating it follows the declaration order whatever the row order
  // above.
  for (const Command& command : commands) table.emplace(command.id, command);
  return table;
}

}  // namespace

const std::array<CommandID, 16>& CommandIDs::all() {
  static const std::array<CommandID, 16> ids = [] {
    std::array<CommandID, 16> out{};
    for (size_t i = 0; i < rawTexts.size(); ++i) out[i] = rawTexts[i].first;
    return out;
  }();
  return ids;
}

// The view points into a string literal, so it stays valid for the whole run; an identifier
// without a row gives an empty view.
std::string_view CommandIDs::raw(CommandID id) {
  for (const auto& [candidate, text] : rawTexts) {
    if (candidate == id) return text;
  }
  return {};
}

// Case and spaces count: "newBug" gives CommandID::newBug, while the menu title "New bug" gives
// nothing.
std::optional<CommandID> CommandIDs::fromRaw(std::string_view text) {
  for (const auto& [id, candidate] : rawTexts) {
    if (candidate == text) return id;
  }
  return std::nullopt;
}

const std::map<CommandID, Command>& CommandRegistry::all() {
  // A local static is initialised once, and the reference returned stays valid until static
  // objects are destroyed at exit.
  static const std::map<CommandID, Command> table = buildTable();
  return table;
}

void CommandRegistry::perform(CommandID id, AppModel& model) {
  // at() throws std::out_of_range for an identifier without a row in buildTable(), so each enum
  // value needs one.
  const Command& command = all().at(id);
  if (const auto* effect = std::get_if<CommandEffect::Run>(&command.effect.kind)) {
    effect->action(model);
  } else if (const auto* effect = std::get_if<CommandEffect::RunAsync>(&command.effect.kind)) {
    // Started at once, in the order the keys came, like undo and redo: the
    // work runs off the GUI thread, and the next key's action starts from
    // the state this one leaves.
    effect->start(model);
  }
}

QString CommandRegistry::hint(CommandID id) {
  const Command& command = all().at(id);
  if (!command.shortcut) return {};
  return KeyHint::text(*command.shortcut);
}

}  // namespace tarnwick
