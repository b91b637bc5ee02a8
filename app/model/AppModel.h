#pragma once
// The one model object of the application: everything the windows show and
// every action they offer. It lives on the GUI thread; database reads, writes
// and other slow work run on the thread pool and come back to the GUI thread,
// where a result older than what is already shown is dropped.
//
// State is held as plain C++ values (getters below). Observed members notify
// through their `...Changed` signal only when an assignment changes the value;
// `loaded`, `managedAgents`, `trashTasks`, `trashProjects` and in-place
// changes (toggles, one map entry) notify every time. QML reads the same
// state through Q_PROPERTYs (texts and numbers), the keyed list models and the
// QVariantMap conversions declared further down.
//
// Behaviour is split by family over AppModel*.cpp files.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "core/Writer.h"
#include "core/overview/OverviewData.h"
#include "data/DatabaseChangeObserver.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "loading/ActorRef.h"
#include "loading/BoardDiff.h"
#include "loading/BoardFilter.h"
#include "loading/LiveBoardLoader.h"
#include "loading/LoadedBoard.h"
#include "loading/PlanDetailVM.h"
#include "loading/TaskDetailVM.h"
#include "model/AgentSetup.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/BoardTab.h"
#include "model/CaptureConfig.h"
#include "model/DailyBackups.h"
#include "model/DataTransfer.h"
#include "model/DemoScenes.h"
#include "model/GitSchedule.h"
#include "model/MenuLists.h"
#include "model/Notices.h"
#include "model/NewProjectOutcome.h"
#include "model/OverviewRange.h"
#include "loading/PaletteResultVM.h"
#include "model/PromptCopies.h"
#include "model/SettingsTab.h"
#include "model/TaskActions.h"
#include "model/TaskCreation.h"
#include "loading/TrashRows.h"
#include "model/UsageTracking.h"
#include "model/bridge/KeyedListModel.h"
#include "model/platform/Platform.h"

namespace tarnwick {

class ProjectEdits;
class Trash;

class Navigation;
class OverviewMetrics;
class PaletteSearch;
// The open plan or milestone.
struct PlanSelection {
  std::string id;
  bool isMilestone = false;

  bool operator==(const PlanSelection&) const = default;
};

class AppModel : public QObject {
  Q_OBJECT

  // ---- QML view of the observed state (C++ uses the typed getters) --------
  Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY loadedChanged)
  Q_PROPERTY(QVariantMap boardHeader READ boardHeader NOTIFY loadedChanged)
  Q_PROPERTY(QString boardMotion READ boardMotionText NOTIFY boardMotionChanged)
  Q_PROPERTY(QVariantMap ringTrigger READ ringTriggerMap NOTIFY ringTriggerChanged)
  Q_PROPERTY(QString currentTab READ currentTabText WRITE setCurrentTabText NOTIFY currentTabChanged)
  Q_PROPERTY(QString overviewRange READ overviewRangeText NOTIFY overviewRangeChanged)
  Q_PROPERTY(QVariant overviewMetrics READ overviewMetricsMap NOTIFY overviewMetricsChanged)
  Q_PROPERTY(bool inspectorVisible READ inspectorVisible WRITE setInspectorVisible NOTIFY inspectorVisibleChanged)
  Q_PROPERTY(bool backlogOpen READ backlogOpen WRITE setBacklogOpen NOTIFY backlogOpenChanged)
  Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
  // {kind ("All", "Tasks", "Bugs"), priorityMax (-1 for none), creator
  // ("Anyone", "You", "Agents"), blockedOnly, tag, milestone (empty for none)}
  Q_PROPERTY(QVariantMap boardFilter READ filterMap NOTIFY filterChanged)
  Q_PROPERTY(int createSheet READ createSheetValue WRITE setCreateSheetValue NOTIFY createSheetChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(int searchFocusToken READ searchFocusToken WRITE setSearchFocusToken NOTIFY searchFocusTokenChanged)
  Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY paletteOpenChanged)
  Q_PROPERTY(QString paletteQuery READ paletteQuery WRITE setPaletteQuery NOTIFY paletteQueryChanged)
  Q_PROPERTY(int paletteSelection READ paletteSelection WRITE setPaletteSelection NOTIFY paletteSelectionChanged)
  Q_PROPERTY(bool activitySinceOnly READ activitySinceOnly WRITE setActivitySinceOnly NOTIFY activitySinceOnlyChanged)
  Q_PROPERTY(bool connectOpen READ connectOpen WRITE setConnectOpen NOTIFY connectOpenChanged)
  Q_PROPERTY(QString connectTestMessage READ connectTestMessageText NOTIFY connectTestMessageChanged)
  Q_PROPERTY(bool trashOpen READ trashOpen WRITE setTrashOpen NOTIFY trashOpenChanged)
  Q_PROPERTY(bool projectSettingsOpen READ projectSettingsOpen WRITE setProjectSettingsOpen NOTIFY projectSettingsOpenChanged)
  Q_PROPERTY(QString connectHighlightID READ connectHighlightIDText NOTIFY connectHighlightIDChanged)
  Q_PROPERTY(QVariant openDetail READ openDetailMap NOTIFY openDetailChanged)
  // The open task's hand-off prompt, apart from openDetail: it holds the whole
  // description, and only a shown prompt preview needs it.
  Q_PROPERTY(QString openPromptText READ openPromptText NOTIFY openDetailChanged)
  Q_PROPERTY(QVariant openPlanDetail READ openPlanDetailMap NOTIFY openPlanDetailChanged)
  Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
  Q_PROPERTY(QString currentBranch READ currentBranchText NOTIFY currentBranchChanged)
  Q_PROPERTY(bool gitUnavailable READ gitUnavailable NOTIFY gitUnavailableChanged)
  Q_PROPERTY(bool databaseBusy READ databaseBusy WRITE setDatabaseBusy NOTIFY databaseBusyChanged)
  Q_PROPERTY(bool runningOutsideApplications READ runningOutsideApplications CONSTANT)
  Q_PROPERTY(bool installBannerDismissed READ installBannerDismissed WRITE setInstallBannerDismissed NOTIFY installBannerDismissedChanged)
  Q_PROPERTY(bool usageTrackingEnabled READ usageTrackingEnabled NOTIFY usageTrackingEnabledChanged)
  Q_PROPERTY(bool showUsagePrompt READ showUsagePrompt WRITE setShowUsagePrompt NOTIFY showUsagePromptChanged)
  Q_PROPERTY(QString lastQuickAddProjectID READ lastQuickAddProjectIDText NOTIFY lastQuickAddProjectIDChanged)
  Q_PROPERTY(QString selectedCardID READ selectedCardIDText NOTIFY selectedCardIDChanged)
  Q_PROPERTY(bool detailPromptVisible READ detailPromptVisible WRITE setDetailPromptVisible NOTIFY detailPromptVisibleChanged)
  Q_PROPERTY(bool detailPromptCopied READ detailPromptCopied WRITE setDetailPromptCopied NOTIFY detailPromptCopiedChanged)
  Q_PROPERTY(bool setupPromptCopied READ setupPromptCopied WRITE setSetupPromptCopied NOTIFY setupPromptCopiedChanged)
  Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
  Q_PROPERTY(qint64 lastSeenActivityID READ lastSeenActivityID NOTIFY activityRowsChanged)
  Q_PROPERTY(bool hasDatabase READ hasDatabase CONSTANT)

  // ---- Keyed list models (role names in model/bridge/*Rows.h) -------------
  Q_PROPERTY(tarnwick::KeyedListModel* columns READ columnsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* backlogCards READ backlogCardsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* activityRows READ activityModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* agentRows READ agentRowsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* projectRows READ projectRowsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* planRows READ planRowsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* milestoneRows READ milestoneRowsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* paletteResults READ paletteResultsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* trashTasks READ trashTasksModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* trashProjects READ trashProjectsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* menuInProgress READ menuInProgressModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* menuProjects READ menuProjectsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* managedAgents READ managedAgentsModel CONSTANT)
  Q_PROPERTY(tarnwick::KeyedListModel* connectRows READ connectRowsModel CONSTANT)

 public:
  enum class CreateKind { task = 0, bug = 1 };
  Q_ENUM(CreateKind)
  enum class SelectionMove { up, down, left, right };
  Q_ENUM(SelectionMove)

  // Builds the model (no refresh: the shell asks for the first one). With a
  // database and `liveUpdates` it observes the change signal and starts the
  // poll loop. `platform.clock` and `platform.application` are required.
  AppModel(std::shared_ptr<TarnwickDatabase> database, ActorRef you, bool liveUpdates,
           std::optional<CaptureConfig> captureConfig, Platform platform, QObject* parent = nullptr);
  ~AppModel() override;
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // The local person: "human", "You", initials "S", hue "4A505C".
  static ActorRef defaultYou();
  // The actor id the person's own writes carry.
  static inline const std::string humanActorId{Actor::human};
  // False in capture mode; otherwise whether the bundle lies outside both
  // Applications folders.
  static bool detectOutsideApplications(const std::optional<CaptureConfig>& captureConfig,
                                        const std::filesystem::path& bundle, const std::filesystem::path& home);

  // ---- Refresh and live updates (BoardRefresh) ----------------------------
  // The loaded board, its diff and motion, the ring pulses, the refresh's
  // staleness rule, the change signal, the poll loop and the usage figures
  // cache.
  BoardRefresh& boardRefresh() const { return *refresh_; }
  // Reloads the selected project's board, the open task and plan, then
  // records the data version. Never fails; the future finishes when the
  // refresh is done (also when its result was dropped as stale).
  QFuture<void> refresh() { return refresh_->refresh(); }
  // Starts (or restarts) the poll loop.
  void startPoll() { refresh_->startPoll(); }
  const std::optional<LoadedBoard>& loaded() const { return refresh_->loaded(); }
  bool hasBoard() const { return refresh_->loaded().has_value(); }
  const std::map<std::string, int>& ringTrigger() const { return refresh_->ringTrigger(); }

  // ---- Navigation (Navigation) ----------------------------------------------
  Navigation& navigation() const { return *navigation_; }
  void select(BoardTab tab);
  Q_INVOKABLE void selectTab(const QString& tabRaw);
  Q_INVOKABLE void switchProject(const QString& id);
  Q_INVOKABLE void openTask(const QString& id);
  Q_INVOKABLE void openPlan(const QString& id);
  Q_INVOKABLE void openMilestone(const QString& id);
  // Closes the open task (the root view's back action).
  Q_INVOKABLE void closeTaskDetail();
  void moveSelection(SelectionMove move);
  Q_INVOKABLE void moveSelectionUp() { moveSelection(SelectionMove::up); }
  Q_INVOKABLE void moveSelectionDown() { moveSelection(SelectionMove::down); }
  Q_INVOKABLE void moveSelectionLeft() { moveSelection(SelectionMove::left); }
  Q_INVOKABLE void moveSelectionRight() { moveSelection(SelectionMove::right); }
  Q_INVOKABLE void newTask();
  Q_INVOKABLE void newBug();
  Q_INVOKABLE void toggleInspector();
  Q_INVOKABLE void toggleBacklog();
  Q_INVOKABLE void resetDetailPrompt();
  BoardTab currentTab() const;
  QString currentTabText() const;
  void setCurrentTabText(const QString& tabRaw);
  bool inspectorVisible() const;
  void setInspectorVisible(bool on);
  bool backlogOpen() const;
  void setBacklogOpen(bool on);
  const std::optional<CreateKind>& createSheet() const;
  int createSheetValue() const;
  void setCreateSheetValue(int kind);
  const std::optional<TaskDetailVM>& openDetail() const;
  QVariant openDetailMap() const;
  const std::optional<PlanDetailVM>& openPlanDetail() const;
  QVariant openPlanDetailMap() const;
  bool windowVisible() const;
  void setWindowVisible(bool visible);
  const std::optional<std::string>& selectedCardID() const;
  QString selectedCardIDText() const;
  // Plain: setting the project shows nothing until the next refresh.
  const std::optional<std::string>& selectedProjectID() const;
  void setSelectedProjectID(std::optional<std::string> id);
  const std::optional<std::string>& openTaskID() const;
  const std::optional<PlanSelection>& openPlanSelection() const;

  // ---- Search palette (PaletteSearch) -----------------------------------------
  PaletteSearch& palette() const { return *palette_; }
  Q_INVOKABLE void closePalette();
  Q_INVOKABLE void movePaletteSelection(int step);
  QFuture<void> runPaletteSearch();
  Q_INVOKABLE void startPaletteSearch() { runPaletteSearch(); }
  Q_INVOKABLE void openPaletteSelection();
  QString searchText() const;
  void setSearchText(const QString& text);
  int searchFocusToken() const;
  void setSearchFocusToken(int token);
  bool paletteOpen() const;
  void setPaletteOpen(bool open);
  QString paletteQuery() const;
  void setPaletteQuery(const QString& query);
  int paletteSelection() const;
  void setPaletteSelection(int selection);
  const std::vector<PaletteResultVM>& paletteResults() const;
  KeyedListModel* paletteResultsModel() const;

  // ---- Board lists and activity marker (BoardLists) ------------------------
  // The keyed list models of the board, the filtered board, the inspector's
  // rows and the "last seen" activity marker.
  BoardLists& boardLists() const { return *lists_; }
  // Advances the selected project's marker to the newest loaded activity row.
  Q_INVOKABLE void markActivitySeen() { lists_->markActivitySeen(); }
  bool activitySinceOnly() const { return lists_->activitySinceOnly(); }
  void setActivitySinceOnly(bool on) { lists_->setActivitySinceOnly(on); }
  int64_t lastSeenActivityID() const { return lists_->lastSeenActivityID(); }

  // ---- Notice (Notices) -----------------------------------------------------
  Notices& notices() const { return *notices_; }
  // Shows `text` as the transient notice, cleared 5 s later.
  void showNotice(const std::string& text) { notices_->show(text); }
  // The notice for every family's failed write, and for one asked for
  // without a database.
  void reportWriteFailure(const std::string& reason) { notices_->reportWriteFailure(reason); }
  void reportNoDatabase() { notices_->reportNoDatabase(); }
  const std::optional<std::string>& notice() const { return notices_->notice(); }

  // ==== Task actions, undo, creation, prompts, import/export, projects, trash
  // (TaskActions, TaskCreation, PromptCopies, DataTransfer, ProjectEdits,
  // Trash; their forwarders in AppModelActions.cpp) =========================
  // Every action writes as the person ("human") off the GUI thread, then
  // refreshes; a write that fails, or is asked for without a database, shows
  // its reason in the notice (reportWriteFailure, reportNoDatabase).
  // The futures finish when the action (refresh included) is done.

  // ---- Undoable task actions (TaskActions) ---------------------------------
  TaskActions& actions() { return actions_; }
  const TaskActions& actions() const { return actions_; }
  QFuture<void> moveTask(const std::string& id, TaskStatus status, double sortOrder);
  QFuture<void> setPriority(const std::string& id, int64_t priority);
  QFuture<void> archiveTask(const std::string& id);
  QFuture<void> deleteTask(const std::string& id);
  QFuture<void> markOpenDone();
  QFuture<void> archiveOpenTask();
  QFuture<void> deleteOpenTask();
  QFuture<void> setOpenDescription(const std::string& text);
  QFuture<void> checkCriterion(const std::string& taskId, const std::string& criterionText);

  // ---- Creation (TaskCreation) ---------------------------------------------
  TaskCreation& creation() const { return *creation_; }
  QFuture<std::optional<std::string>> quickCreate(const std::string& projectId, CreateKind kind,
                                                  const std::string& title);
  QFuture<void> attachImage(const QByteArray& data, const std::string& taskId);
  QFuture<void> createBug(const std::string& title, BugSeverity severity, const std::string& details,
                          int64_t priority = 2);
  // The new-task sheet's create; `type` and `status` are stored texts
  // ("feature", "todo"); unknown ones read as feature and todo.
  Q_INVOKABLE void createTask(const QString& title, int priority, const QString& type, const QString& description,
                              const QStringList& criteria, const QString& status);

  // ---- Prompts (PromptCopies) ------------------------------------------------
  PromptCopies& prompts() const { return *prompts_; }
  Q_INVOKABLE void copySelectedPrompt();
  void copyPrompt(const std::string& taskId);
  Q_INVOKABLE void copySetupPrompt();

  // ---- Checklist import and exports (DataTransfer) ---------------------------
  DataTransfer& dataTransfer() { return transfer_; }
  QFuture<int> importTodos(const std::string& text);
  std::optional<std::string> exportMarkdown() const;
  QFuture<std::optional<std::string>> exportJSON();

  // ---- Projects (ProjectEdits) ----------------------------------------------
  ProjectEdits& projects() const { return *projects_; }
  using NewProjectOutcome = ::tarnwick::NewProjectOutcome;
  // Asks for a folder (platform file chooser) and creates a project from it.
  Q_INVOKABLE void newProject();
  QFuture<NewProjectOutcome> createProject(const std::string& name, const std::optional<std::string>& repoPath);
  QFuture<void> renameProject(const std::string& projectId, const std::string& name);
  QFuture<void> removeProject(const std::string& projectId);
  // The one rename and remove of every screen (the sidebar's rows, the
  // project settings sheet); a rename ends with projectRenameResult.
  Q_INVOKABLE void startRenameProject(const QString& projectId, const QString& name);
  Q_INVOKABLE void startRemoveProject(const QString& projectId);
  // The project settings sheet: nothing on success, else the error's text.
  QFuture<std::optional<std::string>> changeCurrentProjectPrefix(const std::string& prefix);
  QFuture<std::optional<std::string>> changeCurrentProjectRepoPath(const std::optional<std::string>& path);
  QFuture<void> archiveCurrentProject();
  QFuture<void> deleteCurrentProject();
  // The sheet's edits; each emits projectSettingsResult. An empty path
  // unlinks the folder.
  Q_INVOKABLE void submitProjectPrefix(const QString& prefix);
  Q_INVOKABLE void submitProjectFolder(const QString& path);
  Q_INVOKABLE void archiveSelectedProject() { archiveCurrentProject(); }
  Q_INVOKABLE void deleteSelectedProject() { deleteCurrentProject(); }
  bool projectSettingsOpen() const;
  void setProjectSettingsOpen(bool open);

  // ---- Trash (Trash) ----------------------------------------------------------
  Trash& trash() const { return *trash_; }
  Q_INVOKABLE void openTrash();
  QFuture<void> loadTrash();
  // A text for the person when the project came back without its folder.
  QFuture<std::optional<std::string>> restoreProject(const std::string& projectId);
  Q_INVOKABLE void restoreTrashTask(const QString& taskId);
  Q_INVOKABLE void purgeTrashTask(const QString& taskId);
  // Emits projectRestored with the text for the person (empty for none).
  Q_INVOKABLE void restoreTrashProject(const QString& projectId);
  bool trashOpen() const;
  void setTrashOpen(bool open);
  KeyedListModel* trashTasksModel() const;
  KeyedListModel* trashProjectsModel() const;

  // QML entry points of the actions above.
  Q_INVOKABLE void moveCard(const QString& id, const QString& statusRaw, double sortOrder);
  Q_INVOKABLE void setCardPriority(const QString& id, int priority);
  Q_INVOKABLE void archiveCard(const QString& id);
  Q_INVOKABLE void deleteCard(const QString& id);
  // The bug sheet's create: `severity` is the stored text ("low" … "critical").
  Q_INVOKABLE void createBugText(const QString& title, const QString& severity, const QString& details,
                                 int priority);
  Q_INVOKABLE void setOpenDescriptionText(const QString& text);
  Q_INVOKABLE void checkCriterionText(const QString& taskId, const QString& criterionText);
  Q_INVOKABLE void copyPromptFor(const QString& taskId);

  // ---- Observed state -----------------------------------------------------
  const BoardFilter& filter() const { return filter_; }
  void setFilter(const BoardFilter& filter);
  // Sets one field of the filter by its name in boardFilter; unknown names
  // and values are ignored.
  Q_INVOKABLE void setFilterField(const QString& field, const QVariant& value);
  Q_INVOKABLE void clearFilter() { setFilter(BoardFilter{}); }
  QVariantMap filterMap() const;
  bool filterActive() const { return filter_.isActive(); }
  bool gitUnavailable() const;
  bool databaseBusy() const { return databaseBusy_; }
  void setDatabaseBusy(bool busy);
  bool installBannerDismissed() const { return installBannerDismissed_; }
  void setInstallBannerDismissed(bool dismissed);
  bool usageTrackingEnabled() const;
  bool showUsagePrompt() const;
  void setShowUsagePrompt(bool show);
  bool detailPromptVisible() const;
  void setDetailPromptVisible(bool visible);
  bool detailPromptCopied() const;
  void setDetailPromptCopied(bool copied);
  bool setupPromptCopied() const;
  void setSetupPromptCopied(bool copied);

  // ---- Plain state ---------------------------------------------------------
  const ActorRef& you() const { return you_; }
  const std::shared_ptr<TarnwickDatabase>& database() const { return database_; }
  bool hasDatabase() const { return database_ != nullptr; }
  const std::shared_ptr<Writer>& writer() const { return writer_; }
  bool runningOutsideApplications() const { return runningOutsideApplications_; }
  const std::optional<CaptureConfig>& captureConfig() const { return captureConfig_; }
  const std::optional<SettingsTab>& captureSettingsTab() const { return captureSettingsTab_; }
  void setCaptureSettingsTab(std::optional<SettingsTab> tab) { captureSettingsTab_ = tab; }
  const Platform& platform() const { return platform_; }

  // The model's now: the capture date in capture mode, else the clock's.
  Timestamp::Date now() const;
  // The person's preference "showTokensOnCards" (false when unset).
  bool showTokensOnCardsDefault() const;

  // ==== Schedules and services: usage, menu lists and notifications, git,
  // backups, agent connection and the helper probe ==========================

  // ---- Usage tracking (UsageTracking) ---------------------------------------
  UsageTracking& usage() const { return *usage_; }
  Q_INVOKABLE void answerUsagePrompt(bool enable);
  Q_INVOKABLE void switchUsageTracking(bool on);
  Q_INVOKABLE void scanUsage();
  Q_INVOKABLE void rescanUsage();
  // Whether the environment names a test runner (XCTestConfigurationFilePath):
  // the schedules then stay off.
  bool underTestRunner() const;

  // ---- Menu lists and agent notifications (MenuLists) -------------------------
  MenuLists& menus() const { return *menus_; }
  QFuture<void> refreshMenuData() { return menus_->refresh(); }
  QFuture<void> checkAgentNotifications() { return menus_->checkAgentNotifications(); }
  const std::vector<MenuTaskVM>& menuInProgress() const { return menus_->inProgress(); }
  const std::vector<MenuProjectVM>& menuProjects() const { return menus_->projects(); }
  KeyedListModel* menuInProgressModel() const { return menus_->inProgressModel(); }
  KeyedListModel* menuProjectsModel() const { return menus_->projectsModel(); }
  // The person's preference "notificationsEnabled" (false when unset).
  bool notificationsEnabledDefault() const;

  // ---- Git schedule (GitSchedule) -------------------------------------------
  GitSchedule& git() const { return *git_; }

  // ---- Daily backups (DailyBackups) -----------------------------------------
  const DailyBackups& backups() const { return backups_; }

  // ---- Agent connection (AgentSetup) -------------------------------------------
  AgentSetup& agentSetup() const { return *agentSetup_; }
  using ConnectAgent = AgentSetup::ConnectAgent;
  static const std::vector<ConnectAgent>& connectAgents() { return AgentSetup::connectAgents(); }
  std::vector<AgentConnectRowVM> connectRows() const { return agentSetup_->rows(); }
  std::vector<std::string> connectedAgentNames() const { return agentSetup_->connectedAgentNames(); }
  Q_INVOKABLE void refreshConnectStatuses() { agentSetup_->refreshStatuses(); }
  Q_INVOKABLE void connectAgent(const QString& id) { agentSetup_->connectAgent(id.toStdString()); }
  Q_INVOKABLE void copyAgentConfig() { agentSetup_->copyConfig(); }
  void addAgentRules(RulesTarget target) { agentSetup_->addRules(target); }
  Q_INVOKABLE void addAgentRulesNamed(const QString& targetRaw) { agentSetup_->addRulesNamed(targetRaw.toStdString()); }
  Q_INVOKABLE void testConnection() { agentSetup_->testConnection(); }
  QFuture<void> loadManagedAgents() { return agentSetup_->loadManagedAgents(); }
  bool connectOpen() const { return agentSetup_->open(); }
  void setConnectOpen(bool open) { agentSetup_->setOpen(open); }
  const std::map<std::string, ConnectState>& connectStates() const { return agentSetup_->states(); }
  const std::map<std::string, std::string>& connectNotes() const { return agentSetup_->notes(); }
  const std::optional<std::string>& connectTestMessage() const { return agentSetup_->testMessage(); }
  const std::optional<std::string>& connectHighlightID() const { return agentSetup_->highlightID(); }
  const std::vector<AgentAdminRowVM>& managedAgents() const { return agentSetup_->managedAgents(); }
  const std::optional<AgentConfigWriter>& configWriter() const { return agentSetup_->configWriter(); }
  KeyedListModel* managedAgentsModel() const { return agentSetup_->managedAgentsModel(); }
  KeyedListModel* connectRowsModel() const { return agentSetup_->rowsModel(); }

  // ---- Demo projects and capture hooks (DemoScenes) -------------------------
  // The Help menu's demo projects and capture mode's staging, as DemoScenes
  // describes them.
  QFuture<void> loadDemoProject();
  Q_INVOKABLE void startLoadDemoProject() { loadDemoProject(); }
  QFuture<void> removeDemoProject();
  Q_INVOKABLE void startRemoveDemoProject() { removeDemoProject(); }
  QFuture<void> captureOpenTask(const std::string& taskId);
  void captureConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight);

  // ---- QML accessors -------------------------------------------------------
  QVariantMap boardHeader() const { return lists_->boardHeader(); }
  QString boardMotionText() const { return refresh_->boardMotionText(); }
  QVariantMap ringTriggerMap() const { return refresh_->ringTriggerMap(); }
  QString connectTestMessageText() const;
  QString connectHighlightIDText() const;
  QString openPromptText() const;
  QString currentBranchText() const;
  QString lastQuickAddProjectIDText() const;
  QString noticeText() const;
  KeyedListModel* columnsModel() const { return lists_->columns(); }
  KeyedListModel* backlogCardsModel() const { return lists_->backlogCards(); }
  KeyedListModel* activityModel() const { return lists_->activity(); }
  KeyedListModel* agentRowsModel() const { return lists_->agentRows(); }
  KeyedListModel* projectRowsModel() const { return lists_->projectRows(); }
  KeyedListModel* planRowsModel() const { return lists_->planRows(); }
  KeyedListModel* milestoneRowsModel() const { return lists_->milestoneRows(); }

  // ---- Overview (OverviewMetrics) ---------------------------------------------
  OverviewMetrics& overview() const { return *overview_; }
  QFuture<void> setOverviewRange(OverviewRange range);
  Q_INVOKABLE void setOverviewRangeText(const QString& rangeRaw);
  // Recomputes the overview figures for the selected project and range.
  QFuture<void> loadOverview();
  OverviewRange overviewRange() const;
  QString overviewRangeText() const;
  const std::optional<OverviewData::Snapshot>& overviewMetrics() const;
  QVariant overviewMetricsMap() const;

 private:
  Navigation* navigation_ = nullptr;
  OverviewMetrics* overview_ = nullptr;
  PaletteSearch* palette_ = nullptr;

 signals:
  void loadedChanged();
  void boardMotionChanged();
  void ringTriggerChanged();
  // One card rang (emitted with ringTriggerChanged).
  void cardRang(const QString& cardId, int value);
  void lastDiffChanged();
  void currentTabChanged();
  void overviewRangeChanged();
  void overviewMetricsChanged();
  void inspectorVisibleChanged();
  void backlogOpenChanged();
  void filterChanged();
  void createSheetChanged();
  void searchTextChanged();
  void searchFocusTokenChanged();
  void paletteOpenChanged();
  void paletteQueryChanged();
  void paletteSelectionChanged();
  void paletteResultsChanged();
  void activitySinceOnlyChanged();
  // The inspector's rows changed (board, toggle or marker).
  void activityRowsChanged();
  void connectOpenChanged();
  void connectStatesChanged();
  void connectNotesChanged();
  void connectTestMessageChanged();
  void managedAgentsChanged();
  void trashOpenChanged();
  void trashTasksChanged();
  void trashProjectsChanged();
  void projectSettingsOpenChanged();
  void connectHighlightIDChanged();
  void openDetailChanged();
  void openPlanDetailChanged();
  void windowVisibleChanged();
  void currentBranchChanged();
  void gitUnavailableChanged();
  void databaseBusyChanged();
  void installBannerDismissedChanged();
  void usageTrackingEnabledChanged();
  void usageLastScanChanged();
  void showUsagePromptChanged();
  void menuInProgressChanged();
  void menuProjectsChanged();
  void lastQuickAddProjectIDChanged();
  void selectedCardIDChanged();
  void detailPromptVisibleChanged();
  void detailPromptCopiedChanged();
  void setupPromptCopiedChanged();
  void noticeChanged();
  // A trashed project came back; `message` is for an alert, empty for none.
  void projectRestored(const QString& message);
  // A settings edit ended: the error's text, empty on success.
  void projectSettingsResult(const QString& message);
  // A rename of `projectId` ended: `message` is empty when it was stored (or
  // there was nothing to store), else why not; the rename dialog closes only
  // on success so the typed name stays.
  void projectRenameResult(const QString& projectId, const QString& message);

 protected:
  // Stores `value` into `field` and emits `changed` only when they differ.
  // Returns whether the value changed.
  template <class T>
  bool assign(T& field, T value, void (AppModel::*changed)()) {
    if (field == value) return false;
    field = std::move(value);
    emit(this->*changed)();
    return true;
  }
  // Stores and always emits (types without equality, in-place changes).
  template <class T>
  void assignAlways(T& field, T value, void (AppModel::*changed)()) {
    field = std::move(value);
    emit(this->*changed)();
  }

 private:

  // Observed (in declaration order of the model's state).
  BoardFilter filter_;
  bool databaseBusy_ = false;
  bool runningOutsideApplications_ = false;
  bool installBannerDismissed_ = false;
  ActorRef you_;
  std::shared_ptr<TarnwickDatabase> database_;
  std::shared_ptr<Writer> writer_;
  std::optional<CaptureConfig> captureConfig_;
  std::optional<SettingsTab> captureSettingsTab_;

  // Platform and machinery.
  Platform platform_;
  bool liveUpdates_ = false;

  // Bridges.

  GitSchedule* git_ = nullptr;
  DailyBackups backups_{*this};
  UsageTracking* usage_ = nullptr;
  AgentSetup* agentSetup_ = nullptr;
  MenuLists* menus_ = nullptr;
  Notices* notices_ = nullptr;
  BoardRefresh* refresh_ = nullptr;
  BoardLists* lists_ = nullptr;
  TaskActions actions_{*this};
  TaskCreation* creation_ = nullptr;
  PromptCopies* prompts_ = nullptr;
  DataTransfer transfer_{*this};
  ProjectEdits* projects_ = nullptr;
  Trash* trash_ = nullptr;
  DemoScenes demo_{*this};
};

}  // namespace tarnwick
