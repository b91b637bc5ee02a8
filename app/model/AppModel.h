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
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QVariant>
#include <QVariantMap>

#include "core/Writer.h"
#include "core/agentsetup/AgentConfigWriter.h"
#include "core/agentsetup/AgentConnect.h"
#include "core/agentsetup/RulesFile.h"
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
#include "model/AgentAdminRowVM.h"
#include "model/AgentConnectRowVM.h"
#include "model/BoardTab.h"
#include "model/CaptureConfig.h"
#include "model/ConnectState.h"
#include "model/DailyBackups.h"
#include "model/GitSchedule.h"
#include "model/MenuProjectVM.h"
#include "model/MenuTaskVM.h"
#include "model/OverviewRange.h"
#include "model/PaletteResultVM.h"
#include "model/SettingsTab.h"
#include "model/TrashRows.h"
#include "model/UsageTracking.h"
#include "model/bridge/CardRowCache.h"
#include "model/bridge/KeyedListModel.h"
#include "model/platform/Platform.h"

namespace tarnwick {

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
  Q_PROPERTY(QObject* columns READ columnsModel CONSTANT)
  Q_PROPERTY(QObject* backlogCards READ backlogCardsModel CONSTANT)
  Q_PROPERTY(QObject* activityRows READ activityModel CONSTANT)
  Q_PROPERTY(QObject* agentRows READ agentRowsModel CONSTANT)
  Q_PROPERTY(QObject* projectRows READ projectRowsModel CONSTANT)
  Q_PROPERTY(QObject* planRows READ planRowsModel CONSTANT)
  Q_PROPERTY(QObject* milestoneRows READ milestoneRowsModel CONSTANT)
  Q_PROPERTY(QObject* paletteResults READ paletteResultsModel CONSTANT)
  Q_PROPERTY(QObject* trashTasks READ trashTasksModel CONSTANT)
  Q_PROPERTY(QObject* trashProjects READ trashProjectsModel CONSTANT)
  Q_PROPERTY(QObject* menuInProgress READ menuInProgressModel CONSTANT)
  Q_PROPERTY(QObject* menuProjects READ menuProjectsModel CONSTANT)
  Q_PROPERTY(QObject* managedAgents READ managedAgentsModel CONSTANT)
  Q_PROPERTY(QObject* connectRows READ connectRowsModel CONSTANT)

 public:
  enum class CreateKind { task = 0, bug = 1 };
  Q_ENUM(CreateKind)
  enum class SelectionMove { up, down, left, right };
  Q_ENUM(SelectionMove)
  // How the board swaps in a new load: "tarn" when cards arrived, "land"
  // otherwise, "reduced" when the person asked for less motion.
  enum class Motion { tarn, land, reduced };
  Q_ENUM(Motion)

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

  // ---- Refresh and live updates (AppModelRefresh.cpp) --------------------
  // Reloads the selected project's board, the open task and plan, then
  // records the data version. Never fails; the future finishes when the
  // refresh is done (also when its result was dropped as stale).
  QFuture<void> refresh();
  // Starts (or restarts) the poll loop.
  void startPoll();
  // Tells the model that token usage was written by this application
  // (import, demo data, trash purge, task deletion): the next refresh reads
  // the usage figures again instead of reusing them.
  void bumpUsageGeneration();
  // Later families: re-read the menu lists and agent notifications.
  QFuture<void> refreshMenuData();
  QFuture<void> checkAgentNotifications();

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
  bool detailPromptVisible() const;
  void setDetailPromptVisible(bool visible);
  bool detailPromptCopied() const;
  void setDetailPromptCopied(bool copied);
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

  // ---- Activity marker (AppModelActivity.cpp) ------------------------------
  // Advances the selected project's marker to the newest loaded activity row.
  Q_INVOKABLE void markActivitySeen();

  // ---- Notice (AppModel.cpp) -----------------------------------------------
  // Shows `text` as the transient notice, cleared 5 s later.
  void showNotice(const std::string& text);
  // A person's write that failed: the notice tells the reason
  // (WriteFailure::text).
  void reportWriteFailure(const std::string& reason);
  // A person's write asked for while no database is open: the notice tells
  // why (the reason start-up kept, WriteFailure::noDatabase).
  void reportNoDatabase();
  // Why start-up found no database; kept unseen until a write is asked for.
  void setDatabaseProblem(std::optional<std::string> reason) { databaseProblem_ = std::move(reason); }

  // ==== Task actions, undo, creation, prompts, import/export, projects, trash
  // (AppModelUndo.cpp, AppModelActions*.cpp, AppModelPrompts.cpp,
  // AppModelExport.cpp, AppModelProjects.cpp, AppModelTrash.cpp) ===========
  // Every action writes as the person ("human") off the GUI thread, then
  // refreshes; a write that fails, or is asked for without a database, shows
  // its reason in the notice (reportWriteFailure, reportNoDatabase).
  // The futures finish when the action (refresh included) is done.

  // One direction of an undoable step: writes, then refreshes.
  using UndoAction = std::function<QFuture<void>()>;
  // Registers one undo step named `undoName` on the attached stack (nothing
  // without one): undo runs `opposite`, redo runs `run`, without limit.
  void registerUndo(const std::string& undoName, UndoAction run, UndoAction opposite);

  // Undoable: "Move <key>" when the board knew another status.
  QFuture<void> moveTask(const std::string& id, TaskStatus status, double sortOrder);
  // Undoable: "Change priority of <key>" when the card showed another one.
  QFuture<void> setPriority(const std::string& id, int64_t priority);
  // Undoable, always registered: "Archive <key>".
  QFuture<void> archiveTask(const std::string& id);
  // Undoable, always registered: "Delete <key>" (the trash).
  QFuture<void> deleteTask(const std::string& id);
  QFuture<void> markDone(const std::string& id);
  // The open task (then the detail closes), else the selected card.
  QFuture<void> markOpenDone();
  QFuture<void> archiveOpenTask();
  QFuture<void> deleteOpenTask();
  QFuture<void> setOpenDescription(const std::string& text);
  QFuture<void> checkCriterion(const std::string& taskId, const std::string& criterionText);
  // Moves the open (else selected) task one board column; nothing past the
  // first or last column.
  QFuture<void> moveOpenTask(int delta);
  // What the board shows for a task before it changes.
  std::optional<TaskStatus> currentStatus(const std::string& id) const;
  std::optional<int64_t> cardPriority(const std::string& id) const;

  // Quick add: a backlog task or a todo bug; remembers the project. The new
  // id, or nothing.
  QFuture<std::optional<std::string>> quickCreate(const std::string& projectId, CreateKind kind,
                                                  const std::string& title);
  // Stores PNG bytes as <support>/attachments/<task id>/<UUID>.png and its row.
  QFuture<void> attachImage(const QByteArray& data, const std::string& taskId);
  QFuture<void> createBug(const std::string& title, BugSeverity severity, const std::string& details,
                          int64_t priority = 2);

  Q_INVOKABLE void copySelectedPrompt();
  void copyPrompt(const std::string& taskId);
  Q_INVOKABLE void copySetupPrompt();

  // Tasks from a Markdown checklist; how many were created.
  QFuture<int> importTodos(const std::string& text);
  // The loaded board as a Markdown checklist; nothing without a board.
  std::optional<std::string> exportMarkdown() const;
  // The selected project as JSON; nothing on any failure.
  QFuture<std::optional<std::string>> exportJSON();

  // The result of creating a project.
  struct NewProjectOutcome {
    enum class Kind { created, alreadyLinked, failed };
    Kind kind = Kind::failed;
    std::string id;  // empty for failed

    static NewProjectOutcome created(std::string id) { return {Kind::created, std::move(id)}; }
    static NewProjectOutcome alreadyLinked(std::string id) { return {Kind::alreadyLinked, std::move(id)}; }
    static NewProjectOutcome failed() { return {}; }
    bool operator==(const NewProjectOutcome&) const = default;
  };
  // Asks for a folder (platform file chooser) and creates a project from it.
  Q_INVOKABLE void newProject();
  QFuture<NewProjectOutcome> createProject(const std::string& name, const std::optional<std::string>& repoPath);
  QFuture<void> renameProject(const std::string& projectId, const std::string& name);
  QFuture<void> removeProject(const std::string& projectId);
  Q_INVOKABLE void copyCurrentProjectPath();
  // The project settings sheet: nothing on success, else the error's text.
  QFuture<std::optional<std::string>> changeCurrentProjectPrefix(const std::string& prefix);
  QFuture<std::optional<std::string>> changeCurrentProjectRepoPath(const std::optional<std::string>& path);
  QFuture<void> archiveCurrentProject();
  QFuture<void> deleteCurrentProject();

  // The trash sheet.
  Q_INVOKABLE void openTrash();
  QFuture<void> loadTrash();
  // Purges tasks trashed more than 30 days ago (never under a test runner).
  QFuture<void> purgeExpiredTrash();
  // A text for the person when the project came back without its folder.
  QFuture<std::optional<std::string>> restoreProject(const std::string& projectId);
  QFuture<void> restoreTrashedTask(const std::string& taskId);
  QFuture<void> purgeTrashedTask(const std::string& taskId);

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
  Q_INVOKABLE void restoreTrashTask(const QString& taskId);
  Q_INVOKABLE void purgeTrashTask(const QString& taskId);
  // Emits projectRestored with the text for the person (empty for none).
  Q_INVOKABLE void restoreTrashProject(const QString& projectId);
  // The project settings sheet's edits; each emits projectSettingsResult.
  // An empty path unlinks the folder.
  Q_INVOKABLE void submitProjectPrefix(const QString& prefix);
  Q_INVOKABLE void submitProjectFolder(const QString& path);
  Q_INVOKABLE void archiveSelectedProject() { archiveCurrentProject(); }
  Q_INVOKABLE void deleteSelectedProject() { deleteCurrentProject(); }

  // ---- Observed state -----------------------------------------------------
  const std::optional<LoadedBoard>& loaded() const { return loaded_; }
  bool hasBoard() const { return loaded_.has_value(); }
  const std::map<std::string, int>& ringTrigger() const { return ringTrigger_; }
  const std::optional<BoardDiff>& lastDiff() const { return lastDiff_; }
  Motion boardMotion() const { return boardMotion_; }
  const BoardFilter& filter() const { return filter_; }
  void setFilter(const BoardFilter& filter);
  // Sets one field of the filter by its name in boardFilter; unknown names
  // and values are ignored.
  Q_INVOKABLE void setFilterField(const QString& field, const QVariant& value);
  Q_INVOKABLE void clearFilter() { setFilter(BoardFilter{}); }
  QVariantMap filterMap() const;
  bool filterActive() const { return filter_.isActive(); }
  bool activitySinceOnly() const { return activitySinceOnly_; }
  void setActivitySinceOnly(bool on);
  bool connectOpen() const { return connectOpen_; }
  void setConnectOpen(bool open);
  const std::map<std::string, ConnectState>& connectStates() const { return connectStates_; }
  void setConnectStates(std::map<std::string, ConnectState> states);
  // One entry changed in place: always notifies.
  void setConnectState(const std::string& agentId, ConnectState state);
  const std::map<std::string, std::string>& connectNotes() const { return connectNotes_; }
  void setConnectNotes(std::map<std::string, std::string> notes);
  const std::optional<std::string>& connectTestMessage() const { return connectTestMessage_; }
  void setConnectTestMessage(std::optional<std::string> message);
  const std::vector<AgentAdminRowVM>& managedAgents() const { return managedAgents_; }
  void setManagedAgents(std::vector<AgentAdminRowVM> rows);
  bool trashOpen() const { return trashOpen_; }
  void setTrashOpen(bool open);
  const std::vector<TrashRowVM>& trashTasks() const { return trashTasks_; }
  void setTrashTasks(std::vector<TrashRowVM> rows);
  const std::vector<TrashProjectRowVM>& trashProjects() const { return trashProjects_; }
  void setTrashProjects(std::vector<TrashProjectRowVM> rows);
  bool projectSettingsOpen() const { return projectSettingsOpen_; }
  void setProjectSettingsOpen(bool open);
  const std::optional<std::string>& connectHighlightID() const { return connectHighlightID_; }
  void setConnectHighlightID(std::optional<std::string> id);
  bool gitUnavailable() const;
  bool databaseBusy() const { return databaseBusy_; }
  void setDatabaseBusy(bool busy);
  bool installBannerDismissed() const { return installBannerDismissed_; }
  void setInstallBannerDismissed(bool dismissed);
  bool usageTrackingEnabled() const;
  bool showUsagePrompt() const;
  void setShowUsagePrompt(bool show);
  const std::vector<MenuTaskVM>& menuInProgress() const { return menuInProgress_; }
  void setMenuInProgress(std::vector<MenuTaskVM> rows);
  const std::vector<MenuProjectVM>& menuProjects() const { return menuProjects_; }
  void setMenuProjects(std::vector<MenuProjectVM> rows);
  const std::optional<std::string>& lastQuickAddProjectID() const { return lastQuickAddProjectID_; }
  void setLastQuickAddProjectID(std::optional<std::string> id);
  bool setupPromptCopied() const { return setupPromptCopied_; }
  void setSetupPromptCopied(bool copied);
  const std::optional<std::string>& notice() const { return notice_; }

  // ---- Plain state ---------------------------------------------------------
  int64_t lastDataVersion() const { return lastDataVersion_; }
  const std::optional<std::string>& lastSeenLoadedForProject() const { return lastSeenLoadedForProject_; }
  int64_t lastSeenActivityID() const { return lastSeenActivityID_; }
  const std::set<int64_t>& previousActivityIDs() const { return previousActivityIDs_; }
  const ActorRef& you() const { return you_; }
  const std::shared_ptr<TarnwickDatabase>& database() const { return database_; }
  bool hasDatabase() const { return database_ != nullptr; }
  const std::shared_ptr<Writer>& writer() const { return writer_; }
  const std::optional<AgentConfigWriter>& configWriter() const { return configWriter_; }
  bool runningOutsideApplications() const { return runningOutsideApplications_; }
  const std::optional<CaptureConfig>& captureConfig() const { return captureConfig_; }
  const std::optional<SettingsTab>& captureSettingsTab() const { return captureSettingsTab_; }
  void setCaptureSettingsTab(std::optional<SettingsTab> tab) { captureSettingsTab_ = tab; }
  int64_t lastNotifiedActivityID() const { return lastNotifiedActivityID_; }
  bool notificationsPrimed() const { return notificationsPrimed_; }
  int ringCounter() const { return ringCounter_; }
  QUndoStack* undoManager() const { return undoManager_; }
  void setUndoManager(QUndoStack* stack) { undoManager_ = stack; }
  const Platform& platform() const { return platform_; }
  bool hasObserver() const { return observer_ != nullptr; }
  bool isPolling() const { return pollWait_ != nullptr; }

  // The model's now: the capture date in capture mode, else the clock's.
  Timestamp::Date now() const;
  // The user default "showTokensOnCards" (false when unset).
  static bool showTokensOnCardsDefault();

  // The board columns after the toolbar's filter (what the screens draw).
  BoardVM filteredBoard() const;
  // The inspector's rows: the loaded activity, only those newer than the
  // marker while activitySinceOnly is on.
  std::vector<ActivityRowVM> inspectorRows() const;

  // Tests only: runs inside every board read, on the reading thread, right
  // after the snapshot began, with the refresh's number.
  void setBoardLoadHook(std::function<void(int refreshNumber)> hook) { boardLoadHook_ = std::move(hook); }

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

  // ---- Menu lists and agent notifications (AppModelMenu.cpp) -----------------
  // The user default "notificationsEnabled" (false when unset).
  static bool notificationsEnabledDefault();

  // ---- Git schedule (GitSchedule) -------------------------------------------
  GitSchedule& git() const { return *git_; }

  // ---- Daily backups (DailyBackups) -----------------------------------------
  const DailyBackups& backups() const { return backups_; }

  // ---- Agent connection (AppModelConnect.cpp) --------------------------------
  struct ConnectAgent {
    std::string id;
    AgentKind kind;
    ActorRef actor;
    std::string name;
    std::string baseNote;
  };
  // Claude Code, Cursor, Codex, Claude Desktop.
  static const std::vector<ConnectAgent>& connectAgents();
  // One row per connect agent, in table order: state (idle when none) and note.
  std::vector<AgentConnectRowVM> connectRows() const;
  // The agents the first-run guide names as connected: the connect agents
  // whose state is done, then the loaded board's agents, each name once.
  std::vector<std::string> connectedAgentNames() const;
  // Reads all four configuration files (GUI thread). Nothing in capture mode
  // or without a configuration writer.
  Q_INVOKABLE void refreshConnectStatuses();
  // Marks the agent busy and connects it off the GUI thread; done or failed
  // with the error's text. Nothing for an unknown id or without a writer.
  Q_INVOKABLE void connectAgent(const QString& id);
  // Puts the configuration snippet on the clipboard, or says why not.
  Q_INVOKABLE void copyAgentConfig();
  // Writes the rules block into the loaded project's repository; errors dropped.
  void addAgentRules(RulesTarget target);
  Q_INVOKABLE void addAgentRulesNamed(const QString& targetRaw);
  // Looks for the helper afresh and probes it; the outcome lands in connectTestMessage.
  Q_INVOKABLE void testConnection();
  // Reloads managedAgents (empty on a failed read).
  QFuture<void> loadManagedAgents();
  static constexpr double probeTimeoutSeconds = 8.0;
  // Tests only: a shorter bound for the `claude` tool.
  void setClaudeAddTimeout(std::chrono::milliseconds timeout) { claudeAddTimeout_ = timeout; }

  // ---- Demo projects and capture hooks (AppModelDemo.cpp) -------------------
  // Seeds the demo projects (at the clock's time, also in capture mode) off
  // the GUI thread, selects the first one, refreshes, and reloads the
  // overview when it is the current tab. Failures are dropped. Nothing
  // without a database. The future ends when all of that is done.
  QFuture<void> loadDemoProject();
  Q_INVOKABLE void startLoadDemoProject() { loadDemoProject(); }
  // Deletes both demo projects off the GUI thread (a failure is dropped),
  // clears the selection and refreshes. Nothing without a database.
  QFuture<void> removeDemoProject();
  Q_INVOKABLE void startRemoveDemoProject() { removeDemoProject(); }
  // Opens the task's detail and finishes once it is loaded (none when the
  // load fails). Finishes at once without a database.
  QFuture<void> captureOpenTask(const std::string& taskId);
  // Shows the connect sheet with these states per agent kind (idle where the
  // map has none), no notes or test message, and `highlight`'s row marked.
  void captureConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight);

  // ---- QML accessors -------------------------------------------------------
  QVariantMap boardHeader() const;
  QString boardMotionText() const;
  QVariantMap ringTriggerMap() const;
  QString connectTestMessageText() const;
  QString connectHighlightIDText() const;
  QString openPromptText() const;
  QString currentBranchText() const;
  QString lastQuickAddProjectIDText() const;
  QString noticeText() const;
  KeyedListModel* columnsModel() const { return columns_; }
  // The cards of one column (0 todo ... 3 done) after the filter.
  KeyedListModel* columnCardsModel(int column) const;
  KeyedListModel* backlogCardsModel() const { return backlogCards_; }
  KeyedListModel* activityModel() const { return activity_; }
  KeyedListModel* agentRowsModel() const { return agentRows_; }
  KeyedListModel* projectRowsModel() const { return projectRows_; }
  KeyedListModel* planRowsModel() const { return planRows_; }
  KeyedListModel* milestoneRowsModel() const { return milestoneRows_; }
  KeyedListModel* trashTasksModel() const { return trashTasksModel_; }
  KeyedListModel* trashProjectsModel() const { return trashProjectsModel_; }
  KeyedListModel* menuInProgressModel() const { return menuInProgressModel_; }
  KeyedListModel* menuProjectsModel() const { return menuProjectsModel_; }
  KeyedListModel* managedAgentsModel() const { return managedAgentsModel_; }
  KeyedListModel* connectRowsModel() const { return connectRowsModel_; }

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
  struct RefreshResult;
  void installBoard(LoadedBoard board, int refreshNumber);
  void apply(LoadedBoard board);
  void ring(const std::string& cardId);
  void publishBoard();
  void publishActivity();
  void finishRefresh(RefreshResult result, int number);
  void schedulePoll(int generation);
  void pollTick(int generation);
  void scheduleRing(const std::string& cardId, std::chrono::milliseconds delay);
  // Task actions and prompts (see the public block above).
  QFuture<void> performMove(const std::string& id, TaskStatus status, double sortOrder);
  QFuture<void> performSetPriority(const std::string& id, int64_t priority);
  QFuture<void> performArchive(const std::string& id, bool archive);
  QFuture<void> performDelete(const std::string& id);
  QFuture<void> performRestore(const std::string& id);
  // Runs `write` off the GUI thread (errors dropped), then refreshes; without
  // a writer only refreshes.
  QFuture<void> writeThenRefresh(std::function<void(const Writer&)> write);
  QFuture<void> changeTrashedTask(std::function<void(const Writer&)> write, bool purged);
  QFuture<void> updateAndRefresh(const std::string& id, TaskUpdate update);
  void closeOpenTask();
  // Loads the task's prompt and puts it on the pasteboard; `fromOpenTask`
  // also shows the preview and the tick.
  void copyPromptOf(const std::string& taskId, bool fromOpenTask);
  void showDetailPromptTick();
  std::map<uint64_t, std::unique_ptr<ClockWait>> promptTicks_;
  uint64_t nextPromptTick_ = 0;

  // Observed (in declaration order of the model's state).
  std::optional<LoadedBoard> loaded_;
  std::map<std::string, int> ringTrigger_;
  std::optional<BoardDiff> lastDiff_;
  Motion boardMotion_ = Motion::land;
  BoardFilter filter_;
  bool activitySinceOnly_ = false;
  int64_t lastSeenActivityID_ = 0;
  std::optional<std::string> lastSeenLoadedForProject_;
  bool connectOpen_ = false;
  std::map<std::string, ConnectState> connectStates_;
  std::map<std::string, std::string> connectNotes_;
  std::optional<std::string> connectTestMessage_;
  std::vector<AgentAdminRowVM> managedAgents_;
  bool trashOpen_ = false;
  std::vector<TrashRowVM> trashTasks_;
  std::vector<TrashProjectRowVM> trashProjects_;
  bool projectSettingsOpen_ = false;
  std::optional<std::string> connectHighlightID_;
  bool databaseBusy_ = false;
  bool runningOutsideApplications_ = false;
  bool installBannerDismissed_ = false;
  std::vector<MenuTaskVM> menuInProgress_;
  std::vector<MenuProjectVM> menuProjects_;
  std::optional<std::string> lastQuickAddProjectID_;
  ActorRef you_;
  std::shared_ptr<TarnwickDatabase> database_;
  std::shared_ptr<Writer> writer_;
  std::optional<AgentConfigWriter> configWriter_;
  std::optional<CaptureConfig> captureConfig_;
  std::optional<SettingsTab> captureSettingsTab_;
  std::unique_ptr<DatabaseChangeObserver> observer_;
  std::unique_ptr<ClockWait> pollWait_;
  int64_t lastDataVersion_ = -1;
  std::set<int64_t> previousActivityIDs_;
  int64_t lastNotifiedActivityID_ = 0;
  bool notificationsPrimed_ = false;
  int ringCounter_ = 0;
  QPointer<QUndoStack> undoManager_;
  bool setupPromptCopied_ = false;
  std::unique_ptr<ClockWait> setupPromptTask_;
  std::optional<std::string> notice_;
  std::optional<std::string> databaseProblem_;
  std::unique_ptr<ClockWait> noticeTask_;

  // Platform and machinery.
  Platform platform_;
  bool liveUpdates_ = false;
  int refreshCounter_ = 0;  // numbers handed to refreshes
  int installedRefresh_ = 0;  // number of the last refresh that installed or cleared a board
  uint64_t usageGeneration_ = 0;
  // The usage figures of the last board read and the generation they belong to.
  std::optional<LiveBoardLoader::UsageFigures> usageFigures_;
  uint64_t usageFiguresGeneration_ = 0;
  std::map<uint64_t, std::unique_ptr<ClockWait>> ringWaits_;
  uint64_t nextRingKey_ = 0;
  int pollGeneration_ = 0;
  std::function<void(int)> boardLoadHook_;

  // Schedules and services (usage, git, connection).
  std::chrono::milliseconds claudeAddTimeout_ = AgentConnect::defaultClaudeAddTimeout;
  void wireConnectRows();
  void publishConnectRows();

  // Bridges.
  KeyedListModel* columns_ = nullptr;
  std::vector<KeyedListModel*> columnCards_;
  KeyedListModel* backlogCards_ = nullptr;
  KeyedListModel* activity_ = nullptr;
  KeyedListModel* agentRows_ = nullptr;
  KeyedListModel* projectRows_ = nullptr;
  KeyedListModel* planRows_ = nullptr;
  KeyedListModel* milestoneRows_ = nullptr;
  KeyedListModel* trashTasksModel_ = nullptr;
  KeyedListModel* trashProjectsModel_ = nullptr;
  KeyedListModel* menuInProgressModel_ = nullptr;
  KeyedListModel* menuProjectsModel_ = nullptr;
  KeyedListModel* managedAgentsModel_ = nullptr;
  KeyedListModel* connectRowsModel_ = nullptr;

  GitSchedule* git_ = nullptr;
  DailyBackups backups_{*this};
  UsageTracking* usage_ = nullptr;

  // Card rows kept from one board publish to the next, so a refresh converts
  // only the cards that changed.
  CardRowCache boardCardRows_;
};

}  // namespace tarnwick
