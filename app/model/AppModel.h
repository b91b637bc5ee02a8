#pragma once
// The one model object of the application, a facade over one object per
// family (README, "The model's families"). C++ callers reach a family through
// its accessor; QML sees the properties, signals and Q_INVOKABLE members
// below. Apart from the plain state, every member forwards; each contract is
// stated once, in its family's header. Signals fire once per change except
// `loaded` and in-place changes, which fire every time. GUI thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QVariantMap>

#include "loading/ActorRef.h"
#include "model/CaptureConfig.h"
#include "model/bridge/BoardValues.h"
#include "model/bridge/DetailValues.h"
#include "model/bridge/OverviewValues.h"

Q_MOC_INCLUDE("model/bridge/KeyedListModel.h")

namespace tarnwick {

class AgentSetup;
class BoardLists;
class BoardRefresh;
class DailyBackups;
class DataTransfer;
class DemoScenes;
class GitSchedule;
class KeyedListModel;
class MenuLists;
struct ModelContext;
class Navigation;
class Notices;
class OverviewMetrics;
class PaletteSearch;
class ProjectEdits;
class PromptCopies;
class TarnwickDatabase;
class TaskActions;
class TaskCreation;
class Trash;
class UsageTracking;
class Writer;
struct AgentAdminRowVM;
struct AgentConfigWriter;
struct AgentConnectRowVM;
struct BoardFilter;
struct ConnectAgent;
struct ConnectState;
struct LoadedBoard;
struct MenuProjectVM;
struct MenuTaskVM;
struct NewProjectOutcome;
struct PaletteResultVM;
struct PlanDetailVM;
struct PlanSelection;
struct Platform;
struct TaskDetailVM;
enum class AgentKind;
enum class BoardTab;
enum class BugSeverity;
enum class OverviewRange;
enum class RulesTarget;
enum class SettingsTab;
enum class TaskStatus;
namespace OverviewData {
struct Snapshot;
}

class AppModel : public QObject {
  Q_OBJECT

  Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY loadedChanged)
  Q_PROPERTY(tarnwick::BoardHeaderValue boardHeader READ boardHeader NOTIFY loadedChanged)
  Q_PROPERTY(QString boardMotion READ boardMotionText NOTIFY boardMotionChanged)
  Q_PROPERTY(tarnwick::RingTriggerValue ringTrigger READ ringTriggerValue NOTIFY ringTriggerChanged)
  Q_PROPERTY(QString currentTab READ currentTabText WRITE setCurrentTabText NOTIFY currentTabChanged)
  Q_PROPERTY(QString overviewRange READ overviewRangeText NOTIFY overviewRangeChanged)
  Q_PROPERTY(tarnwick::OverviewFiguresValue overviewMetrics READ overviewMetricsValue NOTIFY overviewMetricsChanged)
  Q_PROPERTY(bool inspectorVisible READ inspectorVisible WRITE setInspectorVisible NOTIFY inspectorVisibleChanged)
  Q_PROPERTY(bool backlogOpen READ backlogOpen WRITE setBacklogOpen NOTIFY backlogOpenChanged)
  Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
  Q_PROPERTY(tarnwick::BoardFilterValue boardFilter READ boardFilter NOTIFY filterChanged)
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
  Q_PROPERTY(tarnwick::TaskDetailValue openDetail READ openDetailValue NOTIFY openDetailChanged)
  Q_PROPERTY(QString openPromptText READ openPromptText NOTIFY openDetailChanged)
  Q_PROPERTY(tarnwick::PlanDetailValue openPlanDetail READ openPlanDetailValue NOTIFY openPlanDetailChanged)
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
  // Keyed list models; role names in model/bridge/*Rows.h.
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
  using ConnectAgent = ::tarnwick::ConnectAgent;
  using NewProjectOutcome = ::tarnwick::NewProjectOutcome;

  // No refresh here: the shell asks for the first one. With a database and
  // `liveUpdates` it observes the change signal and starts the poll loop.
  // `platform.clock` and `platform.application` are required.
  AppModel(std::shared_ptr<TarnwickDatabase> database, ActorRef you, bool liveUpdates,
           std::optional<CaptureConfig> captureConfig, Platform platform, QObject* parent = nullptr);
  ~AppModel() override;
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // The local person: "human", "You", initials "S", hue "4A505C".
  static ActorRef defaultYou();
  // False in capture mode; else whether the bundle lies outside both
  // Applications folders.
  static bool detectOutsideApplications(const std::optional<CaptureConfig>& captureConfig,
                                        const std::filesystem::path& bundle, const std::filesystem::path& home);

  // ---- Families ----
  BoardRefresh& boardRefresh() const { return *refresh_; }
  BoardLists& boardLists() const { return *lists_; }
  Navigation& navigation() const { return *navigation_; }
  OverviewMetrics& overview() const { return *overview_; }
  PaletteSearch& palette() const { return *palette_; }
  TaskActions& actions() const { return *actions_; }
  TaskCreation& creation() const { return *creation_; }
  PromptCopies& prompts() const { return *prompts_; }
  DataTransfer& dataTransfer() const { return *transfer_; }
  ProjectEdits& projects() const { return *projects_; }
  Trash& trash() const { return *trash_; }
  DemoScenes& demo() const { return *demo_; }
  AgentSetup& agentSetup() const { return *agentSetup_; }
  MenuLists& menus() const { return *menus_; }
  Notices& notices() const { return *notices_; }
  GitSchedule& git() const { return *git_; }
  UsageTracking& usage() const { return *usage_; }
  const DailyBackups& backups() const { return *backups_; }

  // ---- Plain state ----
  const std::shared_ptr<TarnwickDatabase>& database() const;
  bool hasDatabase() const { return database() != nullptr; }
  const std::shared_ptr<Writer>& writer() const;
  bool runningOutsideApplications() const { return runningOutsideApplications_; }
  const std::optional<CaptureConfig>& captureConfig() const;
  const Platform& platform() const;
  // Where every background read, write, git call and child process of the
  // model runs. Not Qt's global pool: the software renderer paints with that
  // one, so a queue of board reads there would hold up a frame. Its jobs
  // end before the model goes.
  QThreadPool& backgroundPool() const { return *backgroundPool_; }
  // The capture date in capture mode, else the clock's.
  Timestamp::Date now() const;

  // ---- Refresh (BoardRefresh) ----
  bool hasBoard() const;
  QString boardMotionText() const;
  RingTriggerValue ringTriggerValue() const;

  // ---- Navigation ----
  Q_INVOKABLE void selectTab(const QString& tabRaw);
  Q_INVOKABLE void switchProject(const QString& id);
  Q_INVOKABLE void openTask(const QString& id);
  Q_INVOKABLE void openPlan(const QString& id);
  Q_INVOKABLE void openMilestone(const QString& id);
  Q_INVOKABLE void moveSelectionUp();
  Q_INVOKABLE void moveSelectionDown();
  Q_INVOKABLE void moveSelectionLeft();
  Q_INVOKABLE void moveSelectionRight();
  Q_INVOKABLE void newTask();
  Q_INVOKABLE void newBug();
  Q_INVOKABLE void toggleInspector();
  QString currentTabText() const;
  void setCurrentTabText(const QString& tabRaw);
  bool inspectorVisible() const;
  void setInspectorVisible(bool on);
  bool backlogOpen() const;
  void setBacklogOpen(bool on);
  int createSheetValue() const;
  void setCreateSheetValue(int kind);
  TaskDetailValue openDetailValue() const;
  PlanDetailValue openPlanDetailValue() const;
  bool windowVisible() const;
  void setWindowVisible(bool visible);
  QString selectedCardIDText() const;

  // ---- Search palette ----
  Q_INVOKABLE void closePalette();
  Q_INVOKABLE void movePaletteSelection(int step);
  Q_INVOKABLE void startPaletteSearch();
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
  KeyedListModel* paletteResultsModel() const;

  // ---- Board lists, filter and activity marker ----
  bool activitySinceOnly() const;
  void setActivitySinceOnly(bool on);
  int64_t lastSeenActivityID() const;
  Q_INVOKABLE void setFilterField(const QString& field, const QVariant& value);
  Q_INVOKABLE void clearFilter();
  BoardFilterValue boardFilter() const;
  bool filterActive() const;
  BoardHeaderValue boardHeader() const;
  KeyedListModel* columnsModel() const;
  KeyedListModel* backlogCardsModel() const;
  KeyedListModel* activityModel() const;
  KeyedListModel* agentRowsModel() const;
  KeyedListModel* projectRowsModel() const;
  KeyedListModel* planRowsModel() const;
  KeyedListModel* milestoneRowsModel() const;

  // ---- Notice and banner ----
  QString noticeText() const;
  bool databaseBusy() const;
  void setDatabaseBusy(bool busy);
  bool installBannerDismissed() const;
  void setInstallBannerDismissed(bool dismissed);

  // ---- Task actions ----
  Q_INVOKABLE void moveCard(const QString& id, const QString& statusRaw, double sortOrder);

  // ---- Creation ----
  // `type`, `status` and `severity` are stored texts ("feature", "todo", "low").
  Q_INVOKABLE void createTask(const QString& title, int priority, const QString& type, const QString& description,
                              const QStringList& criteria, const QString& status);
  Q_INVOKABLE void createBugText(const QString& title, const QString& severity, const QString& details,
                                 int priority);
  QString lastQuickAddProjectIDText() const;

  // ---- Prompts ----
  Q_INVOKABLE void copySetupPrompt();
  QString openPromptText() const;
  bool detailPromptVisible() const;
  void setDetailPromptVisible(bool visible);
  bool detailPromptCopied() const;
  void setDetailPromptCopied(bool copied);
  bool setupPromptCopied() const;
  void setSetupPromptCopied(bool copied);

  // ---- Checklist import and exports ----

  // ---- Projects ----
  Q_INVOKABLE void newProject();
  Q_INVOKABLE void startRenameProject(const QString& projectId, const QString& name);
  Q_INVOKABLE void startRemoveProject(const QString& projectId);
  Q_INVOKABLE void submitProjectPrefix(const QString& prefix);
  Q_INVOKABLE void submitProjectFolder(const QString& path);
  Q_INVOKABLE void archiveSelectedProject();
  Q_INVOKABLE void deleteSelectedProject();
  bool projectSettingsOpen() const;
  void setProjectSettingsOpen(bool open);

  // ---- Trash ----
  Q_INVOKABLE void openTrash();
  Q_INVOKABLE void restoreTrashTask(const QString& taskId);
  Q_INVOKABLE void purgeTrashTask(const QString& taskId);
  Q_INVOKABLE void restoreTrashProject(const QString& projectId);
  bool trashOpen() const;
  void setTrashOpen(bool open);
  KeyedListModel* trashTasksModel() const;
  KeyedListModel* trashProjectsModel() const;

  // ---- Usage ----
  Q_INVOKABLE void answerUsagePrompt(bool enable);
  Q_INVOKABLE void switchUsageTracking(bool on);
  Q_INVOKABLE void rescanUsage();
  bool usageTrackingEnabled() const;
  bool showUsagePrompt() const;
  void setShowUsagePrompt(bool show);

  // ---- Menu lists and notifications ----
  KeyedListModel* menuInProgressModel() const;
  KeyedListModel* menuProjectsModel() const;

  // ---- Git ----
  bool gitUnavailable() const;
  QString currentBranchText() const;

  // ---- Agent connection ----
  Q_INVOKABLE void refreshConnectStatuses();
  Q_INVOKABLE void connectAgent(const QString& id);
  Q_INVOKABLE void copyAgentConfig();
  Q_INVOKABLE void addAgentRulesNamed(const QString& targetRaw);
  Q_INVOKABLE void testConnection();
  bool connectOpen() const;
  void setConnectOpen(bool open);
  QString connectTestMessageText() const;
  QString connectHighlightIDText() const;
  KeyedListModel* managedAgentsModel() const;
  KeyedListModel* connectRowsModel() const;

  // ---- Demo projects and capture hooks ----
  Q_INVOKABLE void startLoadDemoProject();
  Q_INVOKABLE void startRemoveDemoProject();

  // ---- Overview ----
  QString overviewRangeText() const;
  OverviewFiguresValue overviewMetricsValue() const;

  // ---- QML doors: what the windows' buttons, menus, keys and sheets do ----
  // The one place QML acts through (besides the writable properties above);
  // each starts the family's work and returns at once, the model shows the
  // outcome. The window-level routing (Escape, the settings window, the undo
  // stack's hand-over) stays with the shell's RootActions.
  Q_INVOKABLE void cancelCreate();
  // Opens the connect-agents sheet with a cleared test message.
  Q_INVOKABLE void openConnect();
  Q_INVOKABLE void closeConnect();
  // Closes the open task (back action, Escape).
  Q_INVOKABLE void closeTask();
  // Opens the selected card, when there is one.
  Q_INVOKABLE void openSelectedCard();
  // The open task's toolbar and page actions; without an open task nothing
  // happens. Reopening moves the task to Todo at the top (undoable as a move).
  Q_INVOKABLE void startMarkOpenDone();
  Q_INVOKABLE void startReopenOpenTask();
  Q_INVOKABLE void startArchiveOpenTask();
  Q_INVOKABLE void startDeleteOpenTask();
  // Copies the open task's hand-off prompt and shows the prompt panel.
  Q_INVOKABLE void copyOpenPrompt();
  Q_INVOKABLE void checkOpenCriterion(const QString& criterionText);
  Q_INVOKABLE void saveOpenDescription(const QString& text);
  // Each showing of the plans tab: on the next turn of the event loop (after
  // the tab switch that made the screen has finished), opens the first plan
  // when no page is open (a milestone is never opened by itself).
  Q_INVOKABLE void plansTabShown();
  // The overview's range control ("week", "month", "all"); anything else does
  // nothing.
  Q_INVOKABLE void selectOverviewRange(const QString& rangeRaw);
  // The welcome screen's "Create your first project…": opens the folder
  // chooser and creates the project named after the folder it answers with; a
  // cancelled chooser does nothing. Without a database it says why at once.
  // The new-project command's road, in capture mode too.
  Q_INVOKABLE void createFirstProject();
  // The project settings sheet's "Change…": opens the folder chooser (no
  // title of its own) and returns at once; projectFolderChosen follows when a
  // folder is chosen, nothing when cancelled.
  Q_INVOKABLE void chooseProjectFolder();
  // Puts `text` on the clipboard as plain text, replacing what was there.
  Q_INVOKABLE void copyText(const QString& text);
  // Shows a project's folder selected in the file manager, or says why not.
  Q_INVOKABLE void revealProject(const QString& path);
  // A body link: http and https addresses open in the system's handler; any
  // other address does nothing. Returns whether it was opened.
  Q_INVOKABLE bool openLink(const QString& url);

 signals:
  // The project settings sheet's chooser answered with `path`.
  void projectFolderChosen(const QString& path);

 public:
  // ---- end of the QML doors ----

 signals:
  void loadedChanged();
  void boardMotionChanged();
  void ringTriggerChanged();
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
  void activitySinceOnlyChanged();
  void activityRowsChanged();
  void connectOpenChanged();
  void connectStatesChanged();
  void connectTestMessageChanged();
  void trashOpenChanged();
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
  void showUsagePromptChanged();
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
  // A rename ended: empty when stored (or nothing to store), else why not.
  void projectRenameResult(const QString& projectId, const QString& message);

 private:
  std::unique_ptr<ModelContext> context_;
  bool runningOutsideApplications_ = false;

  BoardRefresh* refresh_ = nullptr;
  BoardLists* lists_ = nullptr;
  Navigation* navigation_ = nullptr;
  OverviewMetrics* overview_ = nullptr;
  PaletteSearch* palette_ = nullptr;
  std::unique_ptr<TaskActions> actions_;
  TaskCreation* creation_ = nullptr;
  PromptCopies* prompts_ = nullptr;
  std::unique_ptr<DataTransfer> transfer_;
  ProjectEdits* projects_ = nullptr;
  Trash* trash_ = nullptr;
  std::unique_ptr<DemoScenes> demo_;
  AgentSetup* agentSetup_ = nullptr;
  MenuLists* menus_ = nullptr;
  Notices* notices_ = nullptr;
  GitSchedule* git_ = nullptr;
  UsageTracking* usage_ = nullptr;
  std::unique_ptr<DailyBackups> backups_;
  // Last: destroyed first, waiting for its jobs while everything else stands.
  std::unique_ptr<QThreadPool> backgroundPool_ = std::make_unique<QThreadPool>();
};

}  // namespace tarnwick
