// Construction, the families' wiring, and the forwarders of the notice,
// usage, projects, trash and demo families.
#include "model/AppModel.h"

#include "core/Writer.h"
#include "core/agentsetup/InstallLocation.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/AgentSetup.h"
#include "model/BoardTab.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/DailyBackups.h"
#include "model/DataTransfer.h"
#include "model/DemoScenes.h"
#include "model/GitSchedule.h"
#include "model/MenuLists.h"
#include "model/ModelContext.h"
#include "model/Navigation.h"
#include "model/NewProjectOutcome.h"
#include "model/Notices.h"
#include "model/OverviewMetrics.h"
#include "model/PaletteSearch.h"
#include "model/ProjectEdits.h"
#include "model/PromptCopies.h"
#include "model/TaskActions.h"
#include "model/TaskCreation.h"
#include "model/Trash.h"
#include "model/UsageTracking.h"
#include "model/platform/Platform.h"
#include "model/settings/Preferences.h"

namespace tarnwick {

// The body runs in four stages: the families are built and their change signals relayed to the
// model's own, BoardRefresh and Navigation are wired to families built after them, the install
// location is settled, and live updates start. The order of the first stage is forced:
// constructors take references to siblings, so moving a line up past a family it dereferences
// would dereference a null pointer.
AppModel::AppModel(std::shared_ptr<TarnwickDatabase> database, ActorRef you, bool liveUpdates,
                   std::optional<CaptureConfig> captureConfig, Platform platform, QObject* parent)
    : QObject(parent) {
  // Both pointers are dereferenced further down, the clock for Notices and the application for the
  // bundle path. Q_ASSERT is compiled out when QT_NO_DEBUG is defined, so the caller has to meet
  // this precondition itself.
  Q_ASSERT(platform.clock && platform.application);
  // The platform was passed by value, so this default stays in the model's own copy and the
  // caller's struct is unchanged. It has to come before the context is made, because the context
  // copies the platform.
  if (!platform.preferences) platform.preferences = new Preferences(this);
  // First: every family is built with it. Each family then takes the
  // siblings it calls, so a family is built after every sibling it names.
  std::shared_ptr<Writer> writer = database ? std::make_shared<Writer>(database) : nullptr;
  // After this statement the parameters database, you and captureConfig are moved from; later code
  // must read them through the context. The pool can be passed already, since its member
  // initializer runs before the constructor body.
  context_ = std::make_unique<ModelContext>(ModelContext{std::move(database), std::move(writer), platform,
                                                         std::move(you), std::move(captureConfig), *backgroundPool_});
  const ModelContext& context = *context_;
  // A family created with this as parent is deleted by the QObject base destructor, which runs
  // after the model's unique_ptr members are gone. Destructors of such families must therefore not
  // use the context, the pool or a family held by unique_ptr.
  notices_ = new Notices(*context.platform.clock, this);
  connect(notices_, &Notices::noticeChanged, this, &AppModel::noticeChanged);
  connect(notices_, &Notices::databaseBusyChanged, this, &AppModel::databaseBusyChanged);
  connect(notices_, &Notices::installBannerDismissedChanged, this, &AppModel::installBannerDismissedChanged);
  // The refresh reads what navigation shows, so navigation asks it for the
  // board through these (never called before the refresh below is made).
  Navigation::Board board{[this]() -> const std::optional<LoadedBoard>& { return refresh_->loaded(); },
                          [this] { return refresh_->refresh(); }};
  // Navigation and BoardRefresh need each other. BoardRefresh gets a plain reference to
  // Navigation, while Navigation gets two callbacks that capture the model and look up refresh_ at
  // each call, so the pointer may still be null here.
  navigation_ = new Navigation(context, std::move(board), this);
  connect(navigation_, &Navigation::currentTabChanged, this, &AppModel::currentTabChanged);
  connect(navigation_, &Navigation::inspectorVisibleChanged, this, &AppModel::inspectorVisibleChanged);
  connect(navigation_, &Navigation::backlogOpenChanged, this, &AppModel::backlogOpenChanged);
  connect(navigation_, &Navigation::createSheetChanged, this, &AppModel::createSheetChanged);
  connect(navigation_, &Navigation::openDetailChanged, this, &AppModel::openDetailChanged);
  connect(navigation_, &Navigation::openPlanDetailChanged, this, &AppModel::openPlanDetailChanged);
  connect(navigation_, &Navigation::windowVisibleChanged, this, &AppModel::windowVisibleChanged);
  connect(navigation_, &Navigation::selectedCardIDChanged, this, &AppModel::selectedCardIDChanged);
  refresh_ = new BoardRefresh(context, *navigation_, *notices_, this);
  connect(refresh_, &BoardRefresh::loadedChanged, this, &AppModel::loadedChanged);
  connect(refresh_, &BoardRefresh::boardMotionChanged, this, &AppModel::boardMotionChanged);
  connect(refresh_, &BoardRefresh::ringTriggerChanged, this, &AppModel::ringTriggerChanged);
  lists_ = new BoardLists(context, *refresh_, *navigation_, this);
  connect(lists_, &BoardLists::filterChanged, this, &AppModel::filterChanged);
  connect(lists_, &BoardLists::activitySinceOnlyChanged, this, &AppModel::activitySinceOnlyChanged);
  connect(lists_, &BoardLists::activityRowsChanged, this, &AppModel::activityRowsChanged);
  git_ = new GitSchedule(context, *refresh_, this);
  connect(git_, &GitSchedule::currentBranchChanged, this, &AppModel::currentBranchChanged);
  connect(git_, &GitSchedule::gitUnavailableChanged, this, &AppModel::gitUnavailableChanged);
  // This family has no parent and belongs to a unique_ptr. It is made this early because
  // TaskCreation and ProjectEdits take a reference to it below.
  actions_ = std::make_unique<TaskActions>(context, *navigation_, *refresh_, *notices_);
  overview_ = new OverviewMetrics(context, *navigation_, *refresh_, this);
  connect(overview_, &OverviewMetrics::rangeChanged, this, &AppModel::overviewRangeChanged);
  connect(overview_, &OverviewMetrics::metricsChanged, this, &AppModel::overviewMetricsChanged);
  transfer_ = std::make_unique<DataTransfer>(context, *navigation_, *refresh_, *notices_);
  palette_ = new PaletteSearch(context, *navigation_, this);
  connect(palette_, &PaletteSearch::searchTextChanged, this, &AppModel::searchTextChanged);
  connect(palette_, &PaletteSearch::searchFocusTokenChanged, this, &AppModel::searchFocusTokenChanged);
  connect(palette_, &PaletteSearch::openChanged, this, &AppModel::paletteOpenChanged);
  connect(palette_, &PaletteSearch::queryChanged, this, &AppModel::paletteQueryChanged);
  connect(palette_, &PaletteSearch::selectionChanged, this, &AppModel::paletteSelectionChanged);
  usage_ = new UsageTracking(context, *refresh_, *notices_, this);
  connect(usage_, &UsageTracking::enabledChanged, this, &AppModel::usageTrackingEnabledChanged);
  connect(usage_, &UsageTracking::showPromptChanged, this, &AppModel::showUsagePromptChanged);
  // Four of the family's signals are relayed. Its notesChanged and managedAgentsChanged have no
  // counterpart on the model, so C++ code that needs them connects to the family through
  // agentSetup().
  agentSetup_ = new AgentSetup(context, *refresh_, this);
  connect(agentSetup_, &AgentSetup::openChanged, this, &AppModel::connectOpenChanged);
  connect(agentSetup_, &AgentSetup::statesChanged, this, &AppModel::connectStatesChanged);
  connect(agentSetup_, &AgentSetup::testMessageChanged, this, &AppModel::connectTestMessageChanged);
  connect(agentSetup_, &AgentSetup::highlightIDChanged, this, &AppModel::connectHighlightIDChanged);
  // The demo scenes take both the overview and the agent setup, so this line has to follow both.
  demo_ = std::make_unique<DemoScenes>(context, *navigation_, *refresh_, *notices_, *overview_, *agentSetup_);
  creation_ = new TaskCreation(context, *navigation_, *refresh_, *notices_, *actions_, this);
  connect(creation_, &TaskCreation::lastQuickAddProjectIDChanged, this, &AppModel::lastQuickAddProjectIDChanged);
  menus_ = new MenuLists(context, *navigation_, *creation_, this);
  prompts_ = new PromptCopies(context, *navigation_, this);
  connect(prompts_, &PromptCopies::detailPromptVisibleChanged, this, &AppModel::detailPromptVisibleChanged);
  connect(prompts_, &PromptCopies::detailPromptCopiedChanged, this, &AppModel::detailPromptCopiedChanged);
  connect(prompts_, &PromptCopies::setupPromptCopiedChanged, this, &AppModel::setupPromptCopiedChanged);
  // Called directly because the boardReplaced connection to the same method is made only further
  // down.
  lists_->publishBoard();
  projects_ = new ProjectEdits(context, *navigation_, *refresh_, *notices_, *actions_, *overview_, *git_, this);
  connect(projects_, &ProjectEdits::settingsOpenChanged, this, &AppModel::projectSettingsOpenChanged);
  connect(projects_, &ProjectEdits::settingsResult, this, &AppModel::projectSettingsResult);
  connect(projects_, &ProjectEdits::renameResult, this, &AppModel::projectRenameResult);
  trash_ = new Trash(context, *navigation_, *refresh_, *notices_, this);
  connect(trash_, &Trash::openChanged, this, &AppModel::trashOpenChanged);
  // Connecting signal to signal passes the message argument through unchanged, as with the
  // settings and rename results above.
  connect(trash_, &Trash::projectRestored, this, &AppModel::projectRestored);
  backups_ = std::make_unique<DailyBackups>(context);

  // What the refresh and navigation tell the families built after them.
  connect(refresh_, &BoardRefresh::boardReplaced, lists_, &BoardLists::publishBoard);
  // Giving lists_ as the context object ties the connection to its lifetime: the lambda is no
  // longer called once the lists are deleted.
  connect(refresh_, &BoardRefresh::activityMarkerRead, lists_,
          [this](qint64 id) { lists_->setLastSeenActivityID(id); });
  connect(refresh_, &BoardRefresh::ringDue, lists_, &BoardLists::showRing);
  // Leaving a project clears the branch at once, and entering one asks for it again, so the old
  // project's branch is not left showing in between.
  connect(refresh_, &BoardRefresh::projectLeft, git_, [this] { git_->setCurrentBranch(std::nullopt); });
  connect(refresh_, &BoardRefresh::projectEntered, git_, &GitSchedule::refreshBranch);
  // The overview is loaded here only while its tab is showing. For example, a board installed
  // while another tab is current updates the menus alone, and the overview waits for
  // overviewWanted, connected below.
  connect(refresh_, &BoardRefresh::boardInstalled, this, [this] {
    menus_->refresh();
    menus_->checkAgentNotifications();
    if (navigation_->currentTab() == BoardTab::overview) overview_->load();
  });
  // The undo can be voided from two sides, by the refresh and by navigation, and both end in the
  // same call.
  connect(refresh_, &BoardRefresh::undoVoided, this, [this] { actions_->clearUndo(); });
  connect(navigation_, &Navigation::undoVoided, this, [this] { actions_->clearUndo(); });
  connect(navigation_, &Navigation::detailPromptReset, prompts_, [this] {
    prompts_->setDetailPromptVisible(false);
    prompts_->setDetailPromptCopied(false);
  });
  connect(navigation_, &Navigation::overviewWanted, overview_, [this] { overview_->load(); });

  const ApplicationState& application = *context.platform.application;
  // The QML property for this value is CONSTANT and has no change signal, so it must be settled
  // before the constructor returns.
  runningOutsideApplications_ =
      detectOutsideApplications(context.captureConfig, application.bundlePath(), application.homeDirectory());

  // Needs the flag computed just above: passing true leaves agent setup disallowed. In capture
  // mode the flag is false wherever the bundle lies.
  agentSetup_->locateHelper(runningOutsideApplications_);

  // Last, so that the families exist and their connections are in place before live updates can
  // report anything.
  if (context.database && liveUpdates) refresh_->startLiveUpdates();
}

// Ongoing work is stopped while the context and the pool still exist. Only then are the members
// destroyed in reverse order of declaration: the pool first, which waits for its running jobs, and
// the context last. The child families go after that.
AppModel::~AppModel() {
  refresh_->stop();
  git_->stop();
  usage_->stop();
}

ActorRef AppModel::defaultYou() { return ActorRef{"human", "You", "S", "4A505C"}; }

// The capture check comes first, so the paths play no part in capture mode. Otherwise the answer
// is the opposite of isStandard: a bundle in /Applications gives false, one in a downloads folder
// gives true.
bool AppModel::detectOutsideApplications(const std::optional<CaptureConfig>& captureConfig,
                                         const std::filesystem::path& bundle, const std::filesystem::path& home) {
  if (captureConfig) return false;
  return !InstallLocation::isStandard(bundle, home);
}

Timestamp::Date AppModel::now() const { return context_->now(); }


// Null when the model was built without a database. The reference points into the context, so copy
// the pointer if it must outlive the model.
const std::shared_ptr<TarnwickDatabase>& AppModel::database() const { return context_->database; }

// Made from the database in the constructor, so it starts out null exactly when the database does.
const std::shared_ptr<Writer>& AppModel::writer() const { return context_->writer; }

const std::optional<CaptureConfig>& AppModel::captureConfig() const { return context_->captureConfig; }

// The model's own copy, whose preferences are filled in even when the caller passed none.
const Platform& AppModel::platform() const { return context_->platform; }

// ---- Notice and banner (Notices) -------------------------------------------------

bool AppModel::databaseBusy() const { return notices_->databaseBusy(); }

// No signal is emitted here or in the other forwarding setters; the family reports the change and
// the constructor's connection relays it.
void AppModel::setDatabaseBusy(bool busy) { notices_->setDatabaseBusy(busy); }

bool AppModel::installBannerDismissed() const { return notices_->installBannerDismissed(); }

void AppModel::setInstallBannerDismissed(bool dismissed) { notices_->setInstallBannerDismissed(dismissed); }

// ---- Usage (UsageTracking) ---------------------------------------------------------

bool AppModel::usageTrackingEnabled() const { return usage_->enabled(); }

bool AppModel::showUsagePrompt() const { return usage_->showPrompt(); }

void AppModel::setShowUsagePrompt(bool show) { usage_->setShowPrompt(show); }

void AppModel::answerUsagePrompt(bool enable) { usage_->answerPrompt(enable); }

// The usageTrackingEnabled property has no WRITE accessor, so QML switches tracking through this
// call and sees the result through the property's change signal.
void AppModel::switchUsageTracking(bool on) { usage_->setTracking(on); }

void AppModel::rescanUsage() { usage_->rescan(); }

// ---- Projects (ProjectEdits) --------------------------------------------------

void AppModel::newProject() { projects_->newProject(); }

// Nothing is returned; the outcome arrives later as projectRenameResult, which carries the project
// id so the right row can show it. toStdString converts to UTF-8.
void AppModel::startRenameProject(const QString& projectId, const QString& name) {
  projects_->rename(projectId.toStdString(), name.toStdString());
}

void AppModel::startRemoveProject(const QString& projectId) { projects_->remove(projectId.toStdString()); }

// The outcome of a settings edit comes back through projectSettingsResult, with an empty message
// on success.
void AppModel::submitProjectPrefix(const QString& prefix) { projects_->submitPrefix(prefix); }

void AppModel::submitProjectFolder(const QString& path) { projects_->submitFolder(path); }

// No id is passed, here or in deleteSelectedProject: ProjectEdits acts on its current project,
// unlike startRemoveProject, which names one.
void AppModel::archiveSelectedProject() { projects_->archiveCurrent(); }

void AppModel::deleteSelectedProject() { projects_->deleteCurrent(); }

bool AppModel::projectSettingsOpen() const { return projects_->settingsOpen(); }

void AppModel::setProjectSettingsOpen(bool open) { projects_->setSettingsOpen(open); }

// ---- Trash (Trash) --------------------------------------------------------------

void AppModel::openTrash() { trash_->open(); }

void AppModel::restoreTrashTask(const QString& taskId) { trash_->restoreTask(taskId.toStdString()); }

void AppModel::purgeTrashTask(const QString& taskId) { trash_->purgeTask(taskId.toStdString()); }

// Calls the variant that also tells: projectRestored then carries the message for an alert, which
// is empty when there is nothing to show.
void AppModel::restoreTrashProject(const QString& projectId) {
  trash_->restoreProjectAndTell(projectId.toStdString());
}

bool AppModel::trashOpen() const { return trash_->isOpen(); }

void AppModel::setTrashOpen(bool open) { trash_->setOpen(open); }

// Exposed as a CONSTANT property, so QML may read the pointer once and keep it. Trash has to keep
// the same model object and change its rows in place; the same holds for trashProjectsModel.
KeyedListModel* AppModel::trashTasksModel() const { return trash_->tasksModel(); }

KeyedListModel* AppModel::trashProjectsModel() const { return trash_->projectsModel(); }

// ---- Demo projects and capture hooks (DemoScenes) ------------------------------

void AppModel::startLoadDemoProject() { demo_->loadDemoProjects(); }

void AppModel::startRemoveDemoProject() { demo_->removeDemoProjects(); }

}  // namespace tarnwick
