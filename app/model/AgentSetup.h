#pragma once
// The agent connection family of the model: the four connectable agents and
// their rows on the connect sheet (state, note, the highlighted row, the
// helper test's message), the configuration writer that edits their files,
// the rules block for the loaded project's repository, and the managed agents
// list of the settings. Owned by AppModel, which shows this state to QML under
// its own names; the loaded board comes from BoardRefresh.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QObject>

#include "core/agentsetup/AgentConfigWriter.h"
#include "core/agentsetup/AgentConnect.h"
#include "core/agentsetup/RulesFile.h"
#include "loading/ActorRef.h"
#include "loading/AgentAdminRowVM.h"
#include "loading/AgentConnectRowVM.h"
#include "loading/ConnectState.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class KeyedListModel;

// One agent the connect sheet offers.
struct ConnectAgent {
  std::string id;
  AgentKind kind;
  ActorRef actor;
  std::string name;
  std::string baseNote;
};

class AgentSetup : public QObject {
  Q_OBJECT

 public:
  using ConnectAgent = ::tarnwick::ConnectAgent;
  // Claude Code, Cursor, Codex, Claude Desktop.
  static const std::vector<ConnectAgent>& connectAgents();
  static constexpr double probeTimeoutSeconds = 8.0;

  // `context` (its database may be null; the platform's application and
  // pasteboard are used) and `refresh` outlive it. While the context is
  // capturing, the configuration files are never read.
  AgentSetup(const ModelContext& context, BoardRefresh& refresh, QObject* parent = nullptr);

  // Finds the helper; with it, the configuration writer exists (setup allowed
  // only when the application runs from an Applications folder). Called once
  // by the owner after it knows where it runs from.
  void locateHelper(bool runningOutsideApplications);
  const std::optional<AgentConfigWriter>& configWriter() const { return configWriter_; }

  // One row per connect agent, in table order: state (idle when none) and note.
  std::vector<AgentConnectRowVM> rows() const;
  // The connect agents whose state is done, then the loaded board's agents,
  // each name once.
  std::vector<std::string> connectedAgentNames() const;
  // Reads all four configuration files (GUI thread). Nothing in capture mode
  // or without a configuration writer.
  void refreshStatuses();
  // Marks the agent busy and connects it off the GUI thread; done or failed
  // with the error's text. Nothing for an unknown id or without a writer.
  void connectAgent(const std::string& id);
  // Puts the configuration snippet on the clipboard, or says why not.
  void copyConfig();
  // Writes the rules block into the loaded project's repository; errors dropped.
  void addRules(RulesTarget target);
  // The same by the target's name; nothing for an unknown name.
  void addRulesNamed(const std::string& targetRaw);
  // Looks for the helper afresh and probes it; the outcome lands in testMessage.
  void testConnection();
  // Reloads managedAgents (empty on a failed read).
  QFuture<void> loadManagedAgents();
  // Capture mode: the sheet open with these states per agent kind (idle where
  // the map has none), no notes or test message, `highlight`'s row marked.
  void showCaptured(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight);

  bool open() const { return open_; }
  void setOpen(bool open);
  const std::map<std::string, ConnectState>& states() const { return states_; }
  void setStates(std::map<std::string, ConnectState> states);
  // One entry changed in place: always notifies.
  void setState(const std::string& agentId, ConnectState state);
  const std::map<std::string, std::string>& notes() const { return notes_; }
  void setNotes(std::map<std::string, std::string> notes);
  const std::optional<std::string>& testMessage() const { return testMessage_; }
  void setTestMessage(std::optional<std::string> message);
  const std::optional<std::string>& highlightID() const { return highlightID_; }
  void setHighlightID(std::optional<std::string> id);
  const std::vector<AgentAdminRowVM>& managedAgents() const { return managedAgents_; }
  // Always notifies.
  void setManagedAgents(std::vector<AgentAdminRowVM> rows);

  KeyedListModel* rowsModel() const { return rowsModel_; }
  KeyedListModel* managedAgentsModel() const { return managedAgentsModel_; }

  // Tests only: a shorter bound for the `claude` tool.
  void setClaudeAddTimeout(std::chrono::milliseconds timeout) { claudeAddTimeout_ = timeout; }

 signals:
  void openChanged();
  void statesChanged();
  void notesChanged();
  void testMessageChanged();
  void highlightIDChanged();
  void managedAgentsChanged();

 private:
  void publishRows();

  const ModelContext& context_;
  BoardRefresh& refresh_;
  bool open_ = false;
  std::map<std::string, ConnectState> states_;
  std::map<std::string, std::string> notes_;
  std::optional<std::string> testMessage_;
  std::optional<std::string> highlightID_;
  std::vector<AgentAdminRowVM> managedAgents_;
  std::optional<AgentConfigWriter> configWriter_;
  std::chrono::milliseconds claudeAddTimeout_ = AgentConnect::defaultClaudeAddTimeout;
  KeyedListModel* rowsModel_ = nullptr;
  KeyedListModel* managedAgentsModel_ = nullptr;
};

}  // namespace tarnwick
