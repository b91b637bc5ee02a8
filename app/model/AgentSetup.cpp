// Connecting coding agents: the four connectable agents, their rows, the
// status check of their configuration files, the connect flow (the `claude`
// tool first for Claude Code, the file otherwise), the configuration snippet,
// the rules block, the helper test and the managed agents list.
#include "model/AgentSetup.h"

#include <QtConcurrent/QtConcurrent>

#include "core/agentsetup/HelperLocator.h"
#include "data/AppPaths.h"
#include "data/Queries.h"
#include "model/ConnectedAgentNames.h"
#include "model/HelperProbe.h"
#include "model/bridge/KeyedListModel.h"
#include "model/bridge/ListRows.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

namespace {

const std::string readyNote = "Ready on its next session";
const std::string repairNote = "Points at another command \u2014 Repair to fix";
// Used as the message of a failed state in stateFor, which is how it reaches the row through
// noteFor.
const std::string malformedNote = "That config file isn\u2019t valid, so Tarnwick left it alone.";

// Returns a pointer into the static table, valid until the program ends, or null for an unknown
// id.
const AgentSetup::ConnectAgent* findConnectAgent(const std::string& id) {
  for (const auto& agent : AgentSetup::connectAgents()) {
    if (agent.id == id) return &agent;
  }
  return nullptr;
}

// The note that follows from the state alone. A busy agent keeps its base note, and a failed one
// shows the message stored in the state. rows() asks for this only when notes_ has no entry for
// the agent.
std::string noteFor(const AgentSetup::ConnectAgent& agent, const ConnectState& state) {
  switch (state.kind) {
    case ConnectState::Kind::idle:
    case ConnectState::Kind::busy: return agent.baseNote;
    case ConnectState::Kind::done: return readyNote;
    case ConnectState::Kind::repair: return repairNote;
    case ConnectState::Kind::failed: return state.message;
  }
  return agent.baseNote;
}

// Translates what a configuration file says into a row state. A malformed file has no state of its
// own and becomes a failure with a fixed message.
ConnectState stateFor(AgentConnection connection) {
  switch (connection) {
    case AgentConnection::notConnected: return ConnectState::idle();
    case AgentConnection::connected: return ConnectState::done();
    case AgentConnection::repair: return ConnectState::repair();
    case AgentConnection::malformed: return ConnectState::failed(malformedNote);
  }
  return ConnectState::idle();
}

}  // namespace

const std::vector<AgentSetup::ConnectAgent>& AgentSetup::connectAgents() {
  // The order here is the order of the rows. The first field is the key in states_ and notes_, so
  // each id must be unique, and the kind selects the configuration file. The table is built on the
  // first call and then stays, which keeps references and pointers into it valid.
  static const std::vector<ConnectAgent> agents{
      {"claude_code", AgentKind::claudeCode, {"claude_code", "Claude Code", "CC", "6E52CC"}, "Claude Code",
       "Adds Tarnwick to your user config"},
      {"cursor", AgentKind::cursor, {"cursor", "Cursor", "CU", "2F6FC0"}, "Cursor",
       "Adds Tarnwick to Cursor\u2019s global MCP config"},
      {"codex", AgentKind::codex, {"codex", "Codex", "CX", "0E7A6B"}, "Codex",
       "Adds Tarnwick to Codex\u2019s config file"},
      {"claude_desktop", AgentKind::claudeDesktop, {"claude_desktop", "Claude Desktop", "CD", "B5476B"},
       "Claude Desktop", "Adds Tarnwick to the desktop app\u2019s config"},
  };
  return agents;
}

AgentSetup::AgentSetup(const ModelContext& context, BoardRefresh& refresh, QObject* parent)
    : QObject(parent), context_(context), refresh_(refresh) {
  rowsModel_ = new KeyedListModel(ListRows::connectRowRoles(), this);
  managedAgentsModel_ = new KeyedListModel(ListRows::managedAgentRoles(), this);
  // Rows are derived from states_ and notes_, so either signal rebuilds them. Code that changes
  // one of the two has to emit its signal, or the list model keeps the old rows.
  connect(this, &AgentSetup::statesChanged, this, &AgentSetup::publishRows);
  connect(this, &AgentSetup::notesChanged, this, &AgentSetup::publishRows);
  // Fills the model before any signal has fired, with every agent idle.
  publishRows();
}

// Creates the writer that the other steps depend on. Until a helper path is found here,
// refreshStatuses, connectAgent and copyConfig return without doing anything.
void AgentSetup::locateHelper(bool runningOutsideApplications) {
  const ApplicationState& application = *context_.platform.application;
  const AppPaths paths = AppPaths::resolved(application.environment());
  if (auto command = HelperLocator::commandPath(paths, application.bundlePath())) {
    configWriter_ = AgentConfigWriter{*command, paths.configBackupsDirectory(), !runningOutsideApplications};
  }
}

std::vector<AgentConnectRowVM> AgentSetup::rows() const {
  std::vector<AgentConnectRowVM> rows;
  for (const ConnectAgent& agent : connectAgents()) {
    auto state = states_.find(agent.id);
    const ConnectState current = state != states_.end() ? state->second : ConnectState::idle();
    auto note = notes_.find(agent.id);
    // A stored note wins over the one derived from the state. After a failed connect the row shows
    // the error text; an agent with neither a state nor a note is idle with its base note.
    rows.push_back({agent.id, agent.actor, agent.name, note != notes_.end() ? note->second : noteFor(agent, current),
                    current});
  }
  return rows;
}

std::vector<std::string> AgentSetup::connectedAgentNames() const {
  std::vector<ConnectedAgentNames::Entry> table;
  for (const ConnectAgent& agent : connectAgents()) table.push_back({agent.id, agent.name});
  // Before a board is loaded an empty agent list is passed, so the names then rest on the table
  // and the states.
  const auto& loaded = refresh_.loaded();
  return ConnectedAgentNames::list(table, states_, loaded ? loaded->agentRows : std::vector<AgentRowVM>{});
}

void AgentSetup::publishRows() { applyRows(*rowsModel_, rows(), ListRows::connectRow); }

void AgentSetup::refreshStatuses() {
  // While capturing, the states set by showCaptured must stay, so the real files are not
  // consulted.
  if (context_.capturing() || !configWriter_) return;
  const ApplicationState& application = *context_.platform.application;
  const auto home = application.homeDirectory();
  const auto configHome = AgentConfigTargets::configHome(home, application.environment());
  // The loop changes copies, so the signals announce one finished result and not one step per
  // agent.
  auto states = states_;
  auto notes = notes_;
  for (const ConnectAgent& agent : connectAgents()) {
    // An old failure note would otherwise hide the note of the fresh status.
    notes.erase(agent.id);
    states[agent.id] = stateFor(configWriter_->status(AgentConfigTargets::target(agent.kind, home, configHome)));
  }
  setNotes(std::move(notes));
  setStates(std::move(states));
}

// Runs the connect on the pool and reports back through the row's state: busy at once, then done
// or failed. Does nothing for an unknown id or without a writer.
void AgentSetup::connectAgent(const std::string& id) {
  const ConnectAgent* agent = findConnectAgent(id);
  if (!configWriter_ || !agent) return;
  auto notes = notes_;
  // The note from an earlier attempt has to go first, or it would still cover the row while this
  // attempt is busy.
  notes.erase(id);
  setNotes(std::move(notes));
  setState(id, ConnectState::busy());
  const ApplicationState& application = *context_.platform.application;
  const auto home = application.homeDirectory();
  auto environment = application.environment();
  const auto target = AgentConfigTargets::target(agent->kind, home, AgentConfigTargets::configHome(home, environment));
  // The job owns copies of all it needs and touches no member, because it runs on a pool thread
  // while this object may change or be destroyed.
  auto job = [writer = *configWriter_, target, home, environment = std::move(environment),
              timeout = claudeAddTimeout_]() -> std::optional<std::string> {
    try {
      AgentConnect::apply(writer, target, home, environment, timeout);
      return std::nullopt;
    } catch (const std::exception& error) {
      // The error travels back as a plain value: no text means success, any text means failure.
      return std::string(error.what());
    }
  };
  // Passing this as context runs the continuation on this object's thread, so states_ and notes_
  // need no lock, and drops it if the object is gone by then.
  QtConcurrent::run(&context_.pool, job).then(this, [this, id](std::optional<std::string> failure) {
    if (!failure) {
      setState(id, ConnectState::done());
      return;
    }
    setState(id, ConnectState::failed(*failure));
    auto notes = notes_;
    // Kept as a note as well as in the state; it stays until the next connect of this agent, a
    // status refresh or showCaptured removes it.
    notes[id] = *failure;
    setNotes(std::move(notes));
  });
}

void AgentSetup::copyConfig() {
  if (!configWriter_) return;
  // When setup is not allowed the user gets the reason as the test message, and the clipboard is
  // left alone.
  if (!configWriter_->setupAllowed) {
    setTestMessage(std::string(AgentConfigError::transientLocation().what()));
    return;
  }
  const Platform& platform = context_.platform;
  if (platform.pasteboard) platform.pasteboard->setPlainText(QString::fromStdString(configWriter_->configSnippet()));
}

void AgentSetup::addRules(RulesTarget target) {
  const auto& loaded = refresh_.loaded();
  // The rules file lives in the project's repository, so without a loaded board or a non-empty
  // path there is nowhere to write.
  if (!loaded || !loaded->project.repoPath || loaded->project.repoPath->empty()) return;
  try {
    RulesFile::upsert(url(target, *loaded->project.repoPath));
  } catch (const std::exception&) {
    // Dropped: the file stays as it was.
  }
}

void AgentSetup::addRulesNamed(const std::string& targetRaw) {
  // A name that matches no target is ignored.
  if (auto target = rulesTarget(targetRaw)) addRules(*target);
}

// Looks the helper up again and does not use configWriter_, so the test also works when
// locateHelper has not run.
void AgentSetup::testConnection() {
  const ApplicationState& application = *context_.platform.application;
  const auto command = HelperLocator::commandPath(AppPaths::resolved(application.environment()),
                                                  application.bundlePath());
  if (!command) {
    setTestMessage(std::string("Tarnwick couldn't find its helper."));
    return;
  }
  // Set before the probe starts, so its outcome replaces this text and not the other way round.
  setTestMessage(std::string("Testing\u2026"));
  HelperProbe::run(context_.pool, *command, probeTimeoutSeconds).then(this, [this](HelperProbe::Outcome outcome) {
    setTestMessage(std::move(outcome.message));
  });
}

// Reads the agents on the pool and stores them on this object's thread. The returned future
// finishes after the rows are stored; without a database it is already finished and the list stays
// as it is.
QFuture<void> AgentSetup::loadManagedAgents() {
  if (!context_.database) return QtFuture::makeReadyFuture();
  auto read = [database = context_.database]() -> std::vector<AgentAdminRowVM> {
    try {
      return database->read([](SQLite::Database& db) {
        std::vector<AgentAdminRowVM> rows;
        for (const Agent& agent : Queries::managedAgents(db)) {
          rows.push_back({agent.id,
                          {agent.id, agent.displayName, agent.initials, agent.hue},
                          agent.displayName,
                          agent.hidden,
                          !Queries::agentHasHistory(db, agent.id)});
        }
        return rows;
      });
    } catch (const std::exception&) {
      // A read error gives an empty list, which then replaces the rows held so far.
      return {};
    }
  };
  return QtConcurrent::run(&context_.pool, read).then(this, [this](std::vector<AgentAdminRowVM> rows) { setManagedAgents(std::move(rows)); });
}

// Puts the panel into a given state without touching any configuration file. The caller's map goes
// by kind while states_ goes by id, so the loop translates; agents missing from the map become
// idle.
void AgentSetup::showCaptured(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight) {
  setTestMessage(std::nullopt);
  // Leftover notes would take precedence over the notes of the given states.
  setNotes({});
  std::map<std::string, ConnectState> byAgent;
  std::optional<std::string> highlightID;
  for (const ConnectAgent& agent : connectAgents()) {
    auto found = states.find(agent.kind);
    byAgent[agent.id] = found == states.end() ? ConnectState::idle() : found->second;
    // An absent highlight equals no kind, so the id then stays empty.
    if (!highlightID && highlight == agent.kind) highlightID = agent.id;
  }
  setStates(std::move(byAgent));
  setHighlightID(std::move(highlightID));
  // Opened last, when the rows and the highlight are already in place.
  setOpen(true);
}

void AgentSetup::setOpen(bool open) {
  setAndNotify(open_, open, this, &AgentSetup::openChanged);
}

void AgentSetup::setStates(std::map<std::string, ConnectState> states) {
  setAndNotify(states_, std::move(states), this, &AgentSetup::statesChanged);
}

// Writes one entry in place and signals on each call, even if the state is the same as before.
void AgentSetup::setState(const std::string& agentId, ConnectState state) {
  states_[agentId] = std::move(state);
  emit statesChanged();
}

void AgentSetup::setNotes(std::map<std::string, std::string> notes) {
  setAndNotify(notes_, std::move(notes), this, &AgentSetup::notesChanged);
}

void AgentSetup::setTestMessage(std::optional<std::string> message) {
  setAndNotify(testMessage_, std::move(message), this, &AgentSetup::testMessageChanged);
}

void AgentSetup::setHighlightID(std::optional<std::string> id) {
  setAndNotify(highlightID_, std::move(id), this, &AgentSetup::highlightIDChanged);
}

void AgentSetup::setManagedAgents(std::vector<AgentAdminRowVM> rows) {
  // Stored before the signal so that slots see the new rows. The list model is then filled from
  // the member, since the parameter has been moved from.
  managedAgents_ = std::move(rows);
  emit managedAgentsChanged();
  applyRows(*managedAgentsModel_, managedAgents_, ListRows::managedAgentRow);
}

}  // namespace tarnwick
