// Connecting coding agents: the four connectable agents, their rows, the
// status check of their configuration files, the connect flow (the `claude`
// tool first for Claude Code, the file otherwise), the configuration snippet,
// the rules block, the helper test and the managed agents list.
#include "model/AppModel.h"

#include <QtConcurrent/QtConcurrent>

#include "core/agentsetup/AgentConnect.h"
#include "core/agentsetup/HelperLocator.h"
#include "data/AppPaths.h"
#include "data/Queries.h"
#include "model/ConnectedAgentNames.h"
#include "model/HelperProbe.h"
#include "model/bridge/ListRows.h"

namespace tarnwick {

namespace {

// Tracks how each supported coding agent is connected and turns that into rows for the interface.
// States and notes sit in two maps keyed by agent id; replacing either one signals a change, which
// rebuilds the rows once wireConnectRows has run. A status check fills the states from the
// configuration files, while connecting moves one agent from busy to done or failed. Slow work
// runs on other threads and its result is applied in the model's context.
const std::string readyNote = "Ready on its next session";
const std::string repairNote = "Points at another command \u2014 Repair to fix";
const std::string malformedNote = "That config file isn\u2019t valid, so Tarnwick left it alone.";

// Returns a pointer into the static table, which stays valid for the life of the program, or null
// for an unknown id.
const AppModel::ConnectAgent* findConnectAgent(const std::string& id) {
  for (const auto& agent : AppModel::connectAgents()) {
    if (agent.id == id) return &agent;
  }
  return nullptr;
}

std::string noteFor(const AppModel::ConnectAgent& agent, const ConnectState& state) {
  switch (state.kind) {
    case ConnectState::Kind::idle:
    case ConnectState::Kind::busy: return agent.baseNote;
    case ConnectState::Kind::done: return readyNote;
    case ConnectState::Kind::repair: return repairNote;
    // A failure shows its own message, so a malformed file and a failed connect can read
    // differently although they share one state.
    case ConnectState::Kind::failed: return state.message;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new kind is left out.
  return agent.baseNote;
}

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

const std::vector<AppModel::ConnectAgent>& AppModel::connectAgents() {
  // Built once on first use and never changed, so references and pointers into it stay good. The
  // order here is the order of the rows.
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

std::vector<AgentConnectRowVM> AppModel::connectRows() const {
  std::vector<AgentConnectRowVM> rows;
  for (const ConnectAgent& agent : connectAgents()) {
    auto state = connectStates_.find(agent.id);
    const ConnectState current = state != connectStates_.end() ? state->second : ConnectState::idle();
    auto note = connectNotes_.find(agent.id);
    // A stored note wins over the one derived from the state. An old note must therefore be erased
    // when a state changes, or the row would go on showing it.
    rows.push_back({agent.id, agent.actor, agent.name, note != connectNotes_.end() ? note->second : noteFor(agent, current),
                    current});
  }
  return rows;
}

std::vector<std::string> AppModel::connectedAgentNames() const {
  std::vector<ConnectedAgentNames::Entry> table;
  for (const ConnectAgent& agent : connectAgents()) table.push_back({agent.id, agent.name});
  // Without a loaded board an empty list of agent rows is passed, so the names then rest on the
  // connection states alone.
  return ConnectedAgentNames::list(table, connectStates_, loaded() ? loaded()->agentRows : std::vector<AgentRowVM>{});
}

void AppModel::wireConnectRows() {
  connect(this, &AppModel::connectStatesChanged, this, &AppModel::publishConnectRows);
  connect(this, &AppModel::connectNotesChanged, this, &AppModel::publishConnectRows);
  // The signals cover later changes only, so the first rows are published by hand. Calling this
  // method twice would connect the signals twice and rebuild the rows twice per change.
  publishConnectRows();
}

void AppModel::publishConnectRows() { applyRows(*connectRowsModel_, connectRows(), ListRows::connectRow); }

void AppModel::refreshConnectStatuses() {
  if (captureConfig_ || !configWriter_) return;
  const auto home = platform_.application->homeDirectory();
  // Both maps are edited as copies and set once after the loop, so the rows are not republished
  // for each agent.
  auto states = connectStates_;
  auto notes = connectNotes_;
  for (const ConnectAgent& agent : connectAgents()) {
    notes.erase(agent.id);
    states[agent.id] = stateFor(configWriter_->status(AgentConfigTargets::target(agent.kind, home)));
  }
  setConnectNotes(std::move(notes));
  setConnectStates(std::move(states));
}

void AppModel::connectAgent(const QString& idText) {
  const std::string id = idText.toStdString();
  const ConnectAgent* agent = findConnectAgent(id);
  if (!configWriter_ || !agent) return;
  auto notes = connectNotes_;
  // The failure note of an earlier attempt goes first, since it would otherwise hide the note for
  // the busy state.
  notes.erase(id);
  setConnectNotes(std::move(notes));
  setConnectState(id, ConnectState::busy());
  const ApplicationState& application = *platform_.application;
  const auto home = application.homeDirectory();
  // Everything the job needs, the configuration writer included, is copied in, because it runs on
  // a worker thread while the model may change.
  auto job = [writer = *configWriter_, target = AgentConfigTargets::target(agent->kind, home), home,
              environment = application.environment(), timeout = claudeAddTimeout_]() -> std::optional<std::string> {
    try {
      AgentConnect::apply(writer, target, home, environment, timeout);
      return std::nullopt;
    } catch (const std::exception& error) {
      // Exceptions become text here, so the continuation has one result to test: no value means
      // connected.
      return std::string(error.what());
    }
  };
  QtConcurrent::run(job).then(this, [this, id](std::optional<std::string> failure) {
    if (!failure) {
      setConnectState(id, ConnectState::done());
      return;
    }
    setConnectState(id, ConnectState::failed(*failure));
    // The map is copied afresh instead of being captured at the start, so notes changed for other
    // agents while the job ran are kept.
    auto notes = connectNotes_;
    notes[id] = *failure;
    setConnectNotes(std::move(notes));
  });
}

void AppModel::copyAgentConfig() {
  if (!configWriter_) return;
  // When setup is not allowed, the reason is shown as the test message and the clipboard keeps its
  // content.
  if (!configWriter_->setupAllowed) {
    setConnectTestMessage(std::string(AgentConfigError::transientLocation().what()));
    return;
  }
  if (platform_.pasteboard) platform_.pasteboard->setPlainText(QString::fromStdString(configWriter_->configSnippet()));
}

void AppModel::addAgentRules(RulesTarget target) {
  // The rules file is placed by repository path, so nothing happens without a loaded project or
  // when its path is unset or empty.
  if (!loaded() || !loaded()->project.repoPath || loaded()->project.repoPath->empty()) return;
  try {
    RulesFile::upsert(url(target, *loaded()->project.repoPath));
  } catch (const std::exception&) {
    // Dropped: the file stays as it was.
  }
}

void AppModel::addAgentRulesNamed(const QString& targetRaw) {
  if (auto target = rulesTarget(targetRaw.toStdString())) addAgentRules(*target);
}

void AppModel::testConnection() {
  const ApplicationState& application = *platform_.application;
  const auto command = HelperLocator::commandPath(AppPaths::resolved(application.environment()),
                                                  application.bundlePath());
  if (!command) {
    setConnectTestMessage(std::string("Tarnwick couldn't find its helper."));
    return;
  }
  // Set before the probe starts, and replaced by the probe's own message when it ends.
  setConnectTestMessage(std::string("Testing\u2026"));
  HelperProbe::run(*command, probeTimeoutSeconds).then(this, [this](HelperProbe::Outcome outcome) {
    setConnectTestMessage(std::move(outcome.message));
  });
}

QFuture<void> AppModel::loadManagedAgents() {
  if (!database_) return QtFuture::makeReadyFuture();
  auto read = [database = database_]() -> std::vector<AgentAdminRowVM> {
    try {
      return database->read([](SQLite::Database& db) {
        std::vector<AgentAdminRowVM> rows;
        for (const Agent& agent : Queries::managedAgents(db)) {
          // The last value is true only for an agent without history, the reverse of what the
          // query returns.
          rows.push_back({agent.id,
                          {agent.id, agent.displayName, agent.initials, agent.hue},
                          agent.displayName,
                          agent.hidden,
                          !Queries::agentHasHistory(db, agent.id)});
        }
        return rows;
      });
    } catch (const std::exception&) {
      // A failed read gives an empty list, which then replaces the managed agents shown before.
      return {};
    }
  };
  return QtConcurrent::run(read).then(this, [this](std::vector<AgentAdminRowVM> rows) { setManagedAgents(std::move(rows)); });
}

}  // namespace tarnwick
