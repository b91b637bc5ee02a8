/*
 * Answers the board screens by turning Qt arguments into the model library's plain types, asking a
 * helper there, and packing the result into maps and values for QML. Nothing is kept between
 * calls, so an answer is only as fresh as the call that made it. The methods that take a model
 * accept null, and those that read the loaded board test loaded() before using it, because a board
 * need not be there yet. The map keys are looked up by name from QML, so renaming one here breaks
 * its reader without a compile error.
 */
#include "BoardRules.h"

#include <QStringList>

#include "model/AppModel.h"
#include "model/CommandRegistry.h"
#include "model/ConnectedAgentNames.h"
#include "model/bridge/KeyedListModel.h"
#include "model/components/ComponentVariants.h"
#include "model/screens/BoardKeys.h"
#include "model/screens/DropOrder.h"
#include "model/screens/FilterMenu.h"
#include "model/screens/GuideTexts.h"
#include "model/screens/LaneLayout.h"
#include "model/screens/PeekTexts.h"
#include "model/screens/ToolbarTexts.h"
#include "loading/LoadedBoard.h"
#include "model/AgentSetup.h"
#include "loading/BoardFilter.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"

namespace tarnwick {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The lane's cards with their sort orders, in the board's order.
std::vector<DropOrder::LaneCard> laneCards(KeyedListModel* cards) {
  // A null lane model counts as an empty lane, so a drop is still worked out rather than crashing.
  std::vector<DropOrder::LaneCard> lane;
  if (!cards) return lane;
  for (int i = 0; i < cards->count(); ++i) {
    const QVariantMap row = cards->get(i);
    lane.push_back({row.value("id").toString().toStdString(), row.value("sortOrder").toDouble()});
  }
  return lane;
}

// Only ids of cards on the loaded board (lanes or backlog) may be moved.
bool onBoard(AppModel* model, const QString& id) {
  // The order matters: the model and then its loaded board are known to exist before findCard
  // reads the board and the backlog.
  return model && model->boardRefresh().loaded() &&
         PeekTexts::findCard(model->boardRefresh().loaded()->board, model->boardRefresh().loaded()->backlogCards,
                             id.toStdString());
}

// An empty optional becomes an invalid QVariant, which QML sees as undefined. The test asks
// whether there is a value, not what it is, so a sort order of 0 still comes through as 0.
QVariant order(std::optional<double> value) { return value ? QVariant(*value) : QVariant(); }

std::vector<std::string> strings(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(list.size()));
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

QVariantList submenus(const std::vector<FilterMenu::Submenu>& menus) {
  QVariantList out;
  for (const FilterMenu::Submenu& menu : menus) {
    QVariantList choices;
    for (const FilterMenu::Choice& choice : menu.choices) {
      // The value keeps its type, so an int choice reaches QML as a number and not as text.
      // Anything else must be a string: std::get would throw on a third type, so a new one needs
      // its own case here.
      const QVariant value = std::holds_alternative<int>(choice.value)
                                 ? QVariant(std::get<int>(choice.value))
                                 : QVariant(q(std::get<std::string>(choice.value)));
      choices.push_back(QVariantMap{{"label", q(choice.label)}, {"value", value}, {"checked", choice.checked},
                                    {"enabled", choice.enabled}});
    }
    out.push_back(QVariantMap{{"title", q(menu.title)},
                              {"field", q(menu.field)},
                              {"marksCurrent", menu.marksCurrent},
                              {"choices", choices}});
  }
  return out;
}

}  // namespace

BoardRules::BoardRules(QObject* parent) : QObject(parent) {}

// The QML engine takes ownership of what a singleton's create() returns, so each call makes a new
// object without a parent instead of sharing one.
BoardRules* BoardRules::create(QQmlEngine*, QJSEngine*) { return new BoardRules; }

QVariantMap BoardRules::lanes(qreal width, qreal height, int columns, bool guideShown, qreal guideHeight) const {
  // A hidden guide is passed as nullopt, so a height left over in `guideHeight` has no effect on
  // the lanes.
  const LaneLayout layout =
      LaneLayout::of(width, height, columns, guideShown ? std::optional<double>(guideHeight) : std::nullopt);
  return {{"columnWidth", layout.columnWidth},
          {"fill", layout.fill},
          {"laneWidth", layout.laneWidth},
          {"laneHeight", layout.laneHeight}};
}

QVariant BoardRules::dropOntoCard(AppModel* model, KeyedListModel* cards, int index, const QString& draggedId) const {
  // The id is looked up on the whole board and the backlog, not just in `cards`, so a card dragged
  // in from another lane passes while an unknown id is refused before the lane is read.
  if (!onBoard(model, draggedId)) return {};
  return order(DropOrder::ontoCard(laneCards(cards), index, draggedId.toStdString()));
}

QVariant BoardRules::dropOntoLane(AppModel* model, KeyedListModel* cards, const QString& draggedId) const {
  if (!onBoard(model, draggedId)) return {};
  return order(DropOrder::ontoLane(laneCards(cards), draggedId.toStdString()));
}

QVariantMap BoardRules::key(int key, int modifiers, const QString& selectedId, const QString& peekId) const {
  // Keys that are not mapped below stay `other` and still go through BoardKeys::step, which
  // decides whether they count as handled.
  BoardKeys::Key k = BoardKeys::Key::other;
  switch (key) {
    case Qt::Key_Up: k = BoardKeys::Key::up; break;
    case Qt::Key_Down: k = BoardKeys::Key::down; break;
    case Qt::Key_Left: k = BoardKeys::Key::left; break;
    case Qt::Key_Right: k = BoardKeys::Key::right; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: k = BoardKeys::Key::enter; break;
    case Qt::Key_Space: k = BoardKeys::Key::space; break;
    case Qt::Key_Menu: k = BoardKeys::Key::menu; break;
    case Qt::Key_F10:
      // The keypad bit is masked out before the comparison, so Shift+F10 matches with or without
      // it. The rest must equal Shift exactly: plain F10 and Ctrl+Shift+F10 both stay `other`.
      if ((modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier) k = BoardKeys::Key::menu;
      break;
    default: break;
  }
  const BoardKeys::Step step = BoardKeys::step(k, selectedId.toStdString(), peekId.toStdString());
  // Indexed by the number of step.call, so the strings must keep the order of that enum in
  // BoardKeys, and a value added there needs a string here. Number 0 gives "" and number 5 gives
  // "activate".
  static const char* const calls[] = {"", "up", "down", "left", "right", "activate", "menu"};
  return {{"handled", step.handled}, {"peekId", q(step.peekId)}, {"call", calls[static_cast<int>(step.call)]}};
}

CardPeekValue BoardRules::peek(AppModel* model, const QString& id) const {
  if (!model || !model->boardRefresh().loaded()) return {};
  const TaskCardVM* card = PeekTexts::findCard(model->boardRefresh().loaded()->board,
                                               model->boardRefresh().loaded()->backlogCards, id.toStdString());
  // An id whose card is not loaded, for instance after a refresh dropped it, gets the same default
  // value as a missing board.
  if (!card) return {};
  return CardPeekValue::of(*card);
}

QVariantMap BoardRules::guide(AppModel* model) const {
  // Stays empty without a model, and the texts below are then those for no connected agent.
  std::vector<std::string> names;
  if (model) {
    std::vector<ConnectedAgentNames::Entry> table;
    for (const AgentConnectRowVM& row : model->agentSetup().rows()) table.push_back({row.id, row.name});
    // Before a board is loaded an empty list takes the place of its agent rows, so the names then
    // rest on the table and the setup states alone.
    names = ConnectedAgentNames::list(
        table, model->agentSetup().states(),
        model->boardRefresh().loaded() ? model->boardRefresh().loaded()->agentRows : std::vector<AgentRowVM>{});
  }
  const std::string hint = CommandRegistry::hint(CommandID::newTask).toStdString();
  // `connected` and the flag of step 1 use the same test, so they cannot disagree. Steps 2 and 3
  // pass a fixed false, so their names do not depend on the model.
  return {{"connected", !names.empty()},
          {"connectedLine", q(GuideTexts::connectedLine(names))},
          {"copyLine", q(GuideTexts::copyLine(names))},
          {"leadLine", q(GuideTexts::leadLine(hint))},
          {"watchLine", q(GuideTexts::watchLine(hint))},
          {"step1Name", q(GuideTexts::stepName(1, "Connect an agent", !names.empty()))},
          {"step2Name", q(GuideTexts::stepName(2, "Copy the setup prompt", false))},
          {"step3Name", q(GuideTexts::stepName(3, "Watch the board fill", false))}};
}

// Without a model the map holds `closed` alone, and QML reads emptyText and toggleTitle as
// undefined.
QVariantMap BoardRules::inspector(AppModel* model) const {
  // The bar takes a typed value, which a missing key cannot give.
  if (!model) return {{"closed", QVariant::fromValue(ClosedBarValue{})}};
  const bool sinceOnly = model->activitySinceOnly();
  // Both branches give a ClosedBarValue, so the bar's typed property can be assigned before a
  // board is loaded too.
  return {{"closed", QVariant::fromValue(model->boardRefresh().loaded()
                                             ? ComponentVariants::closed(model->boardRefresh().loaded()->closed)
                                             : ClosedBarValue{})},
          {"emptyText", sinceOnly && model->activityModel()->count() == 0
                            ? QStringLiteral("Nothing new since you last looked.")
                            : QString()},
          {"toggleTitle", sinceOnly ? QStringLiteral("Show all") : QStringLiteral("Since you last looked")}};
}

QString BoardRules::projectRowName(const QString& name, int openCount) const {
  return name + QStringLiteral(", ") + QString::number(openCount) + QStringLiteral(" open");
}

QVariantMap BoardRules::sidebarHints() const {
  const QString newProject = CommandRegistry::hint(CommandID::newProject);
  return {{"search", CommandRegistry::hint(CommandID::search)},
          {"newProjectKey", newProject},
          {"newProject", QStringLiteral("New project\u2026  ") + newProject},
          {"copyPath", CommandRegistry::hint(CommandID::copyProjectPath)}};
}

QVariantMap BoardRules::toolbar(const QString& projectName, const QString& branch, bool inspectorShown) const {
  const std::string name = projectName.toStdString();
  // The shortcut may be unset, which gives an empty newTaskKey. Otherwise it is written as
  // PortableText, the form Ui::keyHint parses; a native rendering would not reliably read back.
  const auto& newTask = CommandRegistry::all().at(CommandID::newTask).shortcut;
  return {{"branchName", q(ToolbarTexts::branchName(branch.toStdString()))},
          {"backTitle", q(ToolbarTexts::backTitle(name))},
          {"backName", q(ToolbarTexts::backName(name))},
          {"backHelp", q(ToolbarTexts::backHelp(name, CommandRegistry::hint(CommandID::back).toStdString()))},
          {"inspectorHelp", q(ToolbarTexts::inspectorHelp(
                                inspectorShown, CommandRegistry::hint(CommandID::toggleInspector).toStdString()))},
          {"newTaskKey", newTask ? newTask->toString(QKeySequence::PortableText) : QString()}};
}

QVariantMap BoardRules::filterMenu(AppModel* model, const QStringList& tags, const QStringList& milestones) const {
  // A default filter stands in when there is no model. Taking one copy also keeps pickers, active
  // and accessibleName in step with each other.
  const BoardFilter filter = model ? model->boardLists().filter() : BoardFilter{};
  return {{"pickers", submenus(FilterMenu::pickers(filter))},
          {"lists", submenus(FilterMenu::lists(strings(tags), strings(milestones)))},
          {"active", filter.isActive()},
          {"accessibleName", q(ToolbarTexts::filterName(filter.isActive()))}};
}

}  // namespace tarnwick
