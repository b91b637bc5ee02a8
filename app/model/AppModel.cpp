// Construction, the observed state's setters and the transient notice.
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

#include <system_error>

#include "core/agentsetup/HelperLocator.h"
#include "core/agentsetup/InstallLocation.h"
#include "data/AppPaths.h"
#include "data/ChangeSignalFolder.h"
#include "data/DatabaseChangeNotifier.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"
#include "model/PaletteSearch.h"
#include "model/bridge/BoardRows.h"
#include "model/WriteFailure.h"
#include "model/bridge/ListRows.h"

namespace tarnwick {

namespace {

constexpr auto noticeDuration = std::chrono::seconds(5);

// The one log line written when the change signal cannot be set up: the
// signal's folder and the reason, control characters escaped.
std::string signalUnavailableMessage(const std::exception& error) {
  std::string reason = error.what();
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) reason = system->code().message();
  std::string text = "Live updates: the change signal could not be set up in " +
                     ChangeSignalFolder::location(DatabaseChangeNotifier::darwinName).string() + " (" + reason +
                     "); the board follows the database by polling.";
  // One event, one line: the folder comes from the environment.
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char digits[] = "0123456789abcdef";
      line += "\\x";
      line += digits[byte >> 4];
      line += digits[byte & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

AppModel::AppModel(std::shared_ptr<TarnwickDatabase> database, ActorRef you, bool liveUpdates,
                   std::optional<CaptureConfig> captureConfig, Platform platform, QObject* parent)
    : QObject(parent),
      you_(std::move(you)),
      database_(std::move(database)),
      captureConfig_(std::move(captureConfig)),
      platform_(platform),
      liveUpdates_(liveUpdates) {
  Q_ASSERT(platform_.clock && platform_.application);
  columns_ = new KeyedListModel(BoardRows::columnRoles(), this);
  for (int i = 0; i < 4; ++i) columnCards_.push_back(new KeyedListModel(BoardRows::cardRoles(), this));
  backlogCards_ = new KeyedListModel(BoardRows::cardRoles(), this);
  activity_ = new KeyedListModel(BoardRows::activityRoles(), this);
  agentRows_ = new KeyedListModel(BoardRows::agentRoles(), this);
  projectRows_ = new KeyedListModel(BoardRows::projectRoles(), this);
  planRows_ = new KeyedListModel(BoardRows::planRoles(), this);
  milestoneRows_ = new KeyedListModel(BoardRows::milestoneRoles(), this);
  trashTasksModel_ = new KeyedListModel(ListRows::trashTaskRoles(), this);
  trashProjectsModel_ = new KeyedListModel(ListRows::trashProjectRoles(), this);
  menuInProgressModel_ = new KeyedListModel(ListRows::menuTaskRoles(), this);
  menuProjectsModel_ = new KeyedListModel(ListRows::menuProjectRoles(), this);
  managedAgentsModel_ = new KeyedListModel(ListRows::managedAgentRoles(), this);
  connectRowsModel_ = new KeyedListModel(ListRows::connectRowRoles(), this);
  git_ = new GitSchedule(*this);
  connect(git_, &GitSchedule::currentBranchChanged, this, &AppModel::currentBranchChanged);
  connect(git_, &GitSchedule::gitUnavailableChanged, this, &AppModel::gitUnavailableChanged);
  navigation_ = new Navigation(*this);
  connect(navigation_, &Navigation::currentTabChanged, this, &AppModel::currentTabChanged);
  connect(navigation_, &Navigation::inspectorVisibleChanged, this, &AppModel::inspectorVisibleChanged);
  connect(navigation_, &Navigation::backlogOpenChanged, this, &AppModel::backlogOpenChanged);
  connect(navigation_, &Navigation::createSheetChanged, this, &AppModel::createSheetChanged);
  connect(navigation_, &Navigation::openDetailChanged, this, &AppModel::openDetailChanged);
  connect(navigation_, &Navigation::openPlanDetailChanged, this, &AppModel::openPlanDetailChanged);
  connect(navigation_, &Navigation::windowVisibleChanged, this, &AppModel::windowVisibleChanged);
  connect(navigation_, &Navigation::selectedCardIDChanged, this, &AppModel::selectedCardIDChanged);
  connect(navigation_, &Navigation::detailPromptVisibleChanged, this, &AppModel::detailPromptVisibleChanged);
  connect(navigation_, &Navigation::detailPromptCopiedChanged, this, &AppModel::detailPromptCopiedChanged);
  overview_ = new OverviewMetrics(*this);
  connect(overview_, &OverviewMetrics::rangeChanged, this, &AppModel::overviewRangeChanged);
  connect(overview_, &OverviewMetrics::metricsChanged, this, &AppModel::overviewMetricsChanged);
  palette_ = new PaletteSearch(*this);
  connect(palette_, &PaletteSearch::searchTextChanged, this, &AppModel::searchTextChanged);
  connect(palette_, &PaletteSearch::searchFocusTokenChanged, this, &AppModel::searchFocusTokenChanged);
  connect(palette_, &PaletteSearch::openChanged, this, &AppModel::paletteOpenChanged);
  connect(palette_, &PaletteSearch::queryChanged, this, &AppModel::paletteQueryChanged);
  connect(palette_, &PaletteSearch::selectionChanged, this, &AppModel::paletteSelectionChanged);
  connect(palette_, &PaletteSearch::resultsChanged, this, &AppModel::paletteResultsChanged);
  usage_ = new UsageTracking(*this);
  connect(usage_, &UsageTracking::enabledChanged, this, &AppModel::usageTrackingEnabledChanged);
  connect(usage_, &UsageTracking::lastScanChanged, this, &AppModel::usageLastScanChanged);
  connect(usage_, &UsageTracking::showPromptChanged, this, &AppModel::showUsagePromptChanged);
  wireConnectRows();
  publishBoard();

  if (database_) writer_ = std::make_shared<Writer>(database_);
  const ApplicationState& application = *platform_.application;
  runningOutsideApplications_ =
      detectOutsideApplications(captureConfig_, application.bundlePath(), application.homeDirectory());

  const AppPaths paths = AppPaths::resolved(application.environment());
  if (auto command = HelperLocator::commandPath(paths, application.bundlePath())) {
    configWriter_ = AgentConfigWriter{*command, paths.configBackupsDirectory(), !runningOutsideApplications_};
  }

  if (!database_ || !liveUpdates_) return;
  QPointer<AppModel> self(this);
  try {
    observer_ = std::make_unique<DatabaseChangeObserver>(
        [self] {
          if (self) self->refresh();
        },
        [self](std::function<void()> block) {
          // Runs on the GUI thread; dropped when the model is gone.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [self, block = std::move(block)] {
                if (self) block();
              },
              Qt::QueuedConnection);
        });
  } catch (const std::exception& error) {
    // An unsafe or unusable signal folder: the poll loop alone keeps the
    // board live while the window is seen.
    observer_.reset();
    qWarning().noquote() << QString::fromStdString(signalUnavailableMessage(error));
  }
  startPoll();
}

AppModel::~AppModel() {
  pollWait_.reset();
  git_->stop();
  usage_->stop();
  ringWaits_.clear();
  observer_.reset();
}

ActorRef AppModel::defaultYou() { return ActorRef{"human", "You", "S", "4A505C"}; }

bool AppModel::detectOutsideApplications(const std::optional<CaptureConfig>& captureConfig,
                                         const std::filesystem::path& bundle, const std::filesystem::path& home) {
  if (captureConfig) return false;
  return !InstallLocation::isStandard(bundle, home);
}

Timestamp::Date AppModel::now() const {
  if (captureConfig_) return CaptureConfig::fixedNow();
  return platform_.clock->now();
}

bool AppModel::underTestRunner() const {
  return platform_.application->environment().count("XCTestConfigurationFilePath") > 0;
}

bool AppModel::showTokensOnCardsDefault() {
  return QSettings().value(QStringLiteral("showTokensOnCards"), false).toBool();
}

// ---- Notice -----------------------------------------------------------------

void AppModel::showNotice(const std::string& text) {
  assign(notice_, std::optional<std::string>(text), &AppModel::noticeChanged);
  noticeTask_ = platform_.clock->wait(noticeDuration, Clock::WaitKind::suspending, this, [this] {
    noticeTask_.reset();
    assign(notice_, std::optional<std::string>(), &AppModel::noticeChanged);
  });
}

void AppModel::reportWriteFailure(const std::string& reason) { showNotice(WriteFailure::text(reason)); }

void AppModel::reportNoDatabase() { showNotice(WriteFailure::noDatabase(databaseProblem_)); }

// ---- Setters of the observed state -------------------------------------------

void AppModel::setFilter(const BoardFilter& filter) {
  if (assign(filter_, filter, &AppModel::filterChanged)) publishBoard();
}

void AppModel::setActivitySinceOnly(bool on) {
  if (assign(activitySinceOnly_, on, &AppModel::activitySinceOnlyChanged)) publishActivity();
}

void AppModel::setConnectOpen(bool open) { assign(connectOpen_, open, &AppModel::connectOpenChanged); }

void AppModel::setConnectStates(std::map<std::string, ConnectState> states) {
  assign(connectStates_, std::move(states), &AppModel::connectStatesChanged);
}

void AppModel::setConnectState(const std::string& agentId, ConnectState state) {
  connectStates_[agentId] = std::move(state);
  emit connectStatesChanged();
}

void AppModel::setConnectNotes(std::map<std::string, std::string> notes) {
  assign(connectNotes_, std::move(notes), &AppModel::connectNotesChanged);
}

void AppModel::setConnectTestMessage(std::optional<std::string> message) {
  assign(connectTestMessage_, std::move(message), &AppModel::connectTestMessageChanged);
}

void AppModel::setManagedAgents(std::vector<AgentAdminRowVM> rows) {
  assignAlways(managedAgents_, std::move(rows), &AppModel::managedAgentsChanged);
  applyRows(*managedAgentsModel_, managedAgents_, ListRows::managedAgentRow);
}

void AppModel::setTrashOpen(bool open) { assign(trashOpen_, open, &AppModel::trashOpenChanged); }

void AppModel::setTrashTasks(std::vector<TrashRowVM> rows) {
  assignAlways(trashTasks_, std::move(rows), &AppModel::trashTasksChanged);
  applyRows(*trashTasksModel_, trashTasks_, ListRows::trashTaskRow);
}

void AppModel::setTrashProjects(std::vector<TrashProjectRowVM> rows) {
  assignAlways(trashProjects_, std::move(rows), &AppModel::trashProjectsChanged);
  applyRows(*trashProjectsModel_, trashProjects_, ListRows::trashProjectRow);
}

void AppModel::setProjectSettingsOpen(bool open) {
  assign(projectSettingsOpen_, open, &AppModel::projectSettingsOpenChanged);
}

void AppModel::setConnectHighlightID(std::optional<std::string> id) {
  assign(connectHighlightID_, std::move(id), &AppModel::connectHighlightIDChanged);
}

bool AppModel::gitUnavailable() const { return git_->gitUnavailable(); }

void AppModel::setDatabaseBusy(bool busy) { assign(databaseBusy_, busy, &AppModel::databaseBusyChanged); }

void AppModel::setInstallBannerDismissed(bool dismissed) {
  assign(installBannerDismissed_, dismissed, &AppModel::installBannerDismissedChanged);
}

bool AppModel::usageTrackingEnabled() const { return usage_->enabled(); }

bool AppModel::showUsagePrompt() const { return usage_->showPrompt(); }

void AppModel::setShowUsagePrompt(bool show) { usage_->setShowPrompt(show); }

void AppModel::answerUsagePrompt(bool enable) { usage_->answerPrompt(enable); }

void AppModel::switchUsageTracking(bool on) { usage_->setTracking(on); }

void AppModel::scanUsage() { usage_->scan(); }

void AppModel::rescanUsage() { usage_->rescan(); }

void AppModel::setMenuInProgress(std::vector<MenuTaskVM> rows) {
  if (!assign(menuInProgress_, std::move(rows), &AppModel::menuInProgressChanged)) return;
  applyRows(*menuInProgressModel_, menuInProgress_, ListRows::menuTaskRow);
}

void AppModel::setMenuProjects(std::vector<MenuProjectVM> rows) {
  if (!assign(menuProjects_, std::move(rows), &AppModel::menuProjectsChanged)) return;
  applyRows(*menuProjectsModel_, menuProjects_, ListRows::menuProjectRow);
}

void AppModel::setLastQuickAddProjectID(std::optional<std::string> id) {
  assign(lastQuickAddProjectID_, std::move(id), &AppModel::lastQuickAddProjectIDChanged);
}

void AppModel::setSetupPromptCopied(bool copied) {
  assign(setupPromptCopied_, copied, &AppModel::setupPromptCopiedChanged);
}

}  // namespace tarnwick
