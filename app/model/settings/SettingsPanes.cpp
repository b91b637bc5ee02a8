/*
 * Backs the settings window's controls, going through model_ and its platform facilities and
 * giving a neutral result when one is absent. Agent edits meet in changeAgent, which writes on the
 * model's background pool, then comes back to this object's thread to report a failure and reload
 * the list. Importing takes two calls: chooseChecklist emits the file's text in checklistChosen,
 * and importChecklist is later handed the text to store. Exports fetch their content first and
 * write it once the chooser has answered with a path. Result lines for the Data pane are kept in
 * dataMessage_.
 */
#include "model/settings/SettingsPanes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrent>

#include "core/TodoImport.h"
#include "core/agentsetup/Utf8.h"
#include "data/AppPaths.h"
#include "model/AppModel.h"
#include "model/WriteFailure.h"
#include "model/components/ComponentVariants.h"
#include "model/settings/HotKeyRecording.h"
#include "model/settings/SettingsTexts.h"
#include "core/Writer.h"
#include "model/platform/Platform.h"
#include "model/Notices.h"
#include "model/UsageTracking.h"
#include "model/SettingsTab.h"
#include "model/StoreIfChanged.h"
#include "model/AgentSetup.h"
#include "model/BoardRefresh.h"
#include "model/DataTransfer.h"
#include "model/DemoScenes.h"

namespace tarnwick {

namespace {

QString siteAddress() { return QStringLiteral(TARNWICK_SITE_URL); }

// Replaces the file whole, so a failed write leaves an earlier file as it was.
void writeWhole(const std::filesystem::path& path, const QByteArray& bytes) {
  // QSaveFile collects the bytes in a temporary file; the target is touched only by commit.
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return;
  // write returns the number of bytes taken, or -1 on error, so anything but the full size means
  // the new file is incomplete and must be dropped.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return;
  }
  file.commit();
}

// The match is exact and case-sensitive; any other text, the empty one included, gives idle.
ConnectStep stepFromText(const QString& state) {
  if (state == QStringLiteral("failed")) return ConnectStep::failed;
  if (state == QStringLiteral("busy")) return ConnectStep::busy;
  if (state == QStringLiteral("done")) return ConnectStep::done;
  if (state == QStringLiteral("repair")) return ConnectStep::repair;
  return ConnectStep::idle;
}

}  // namespace

SettingsPanes::SettingsPanes(QObject* parent) : QObject(parent) {}

// Setting the same model again does nothing and emits nothing. Otherwise the old model's
// connections go before model_ is replaced, since they can only be reached through it.
void SettingsPanes::setModel(AppModel* model) {
  if (model == model_) return;
  if (model_) {
    disconnect(model_, nullptr, this, nullptr);
    // The usage tracker and the updater are senders of their own, so disconnecting the model alone
    // would leave their signals arriving from the old model.
    disconnect(&model_->usage(), nullptr, this, nullptr);
  }
  if (model_ && model_->platform().updater) disconnect(model_->platform().updater, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    connect(&model_->usage(), &UsageTracking::lastScanChanged, this, &SettingsPanes::lastScannedChanged);
    if (Updater* updater = model_->platform().updater) {
      connect(updater, &Updater::canCheckForUpdatesChanged, this, &SettingsPanes::canCheckForUpdatesChanged);
    }
  }
  // Emitted after model_ has changed, because listeners read the getters again. The other two
  // properties are computed from the model, so they may differ as well.
  emit modelChanged();
  emit canCheckForUpdatesChanged();
  emit lastScannedChanged();
}

QVariantList SettingsPanes::tabs() const {
  QVariantList out;
  for (SettingsTab tab : SettingsTabs::all()) {
    const std::string_view raw = SettingsTabs::rawValue(tab);
    // A string_view need not end in a null character, so its size is passed along.
    out << QVariantMap{{QStringLiteral("tab"), QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()))},
                       {QStringLiteral("title"), SettingsTexts::tabTitle(tab)},
                       {QStringLiteral("symbol"), SettingsTexts::tabSymbol(tab)}};
  }
  return out;
}

// Counts through the same SettingsTabs::all() that tabs() walks, so the index fits that list.
int SettingsPanes::captureTabIndex() const {
  if (!model_ || !model_->demo().settingsTab()) return -1;
  const auto& all = SettingsTabs::all();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == *model_->demo().settingsTab()) return static_cast<int>(i);
  }
  return -1;
}

// Asks the login item each time instead of keeping a copy, so a change made outside the program
// shows at the next call.
bool SettingsPanes::launchAtLogin() const {
  LoginItem* item = model_ ? model_->platform().loginItem : nullptr;
  return item && item->status() == LoginItemStatus::enabled;
}

bool SettingsPanes::setLaunchAtLogin(bool wanted) {
  LoginItem* item = model_ ? model_->platform().loginItem : nullptr;
  if (!item) return false;
  // After a failure the status is read again: a failed switch-on of an item that is still off
  // returns false, and the switch falls back.
  if (item->setEnabled(wanted)) return wanted;
  return item->status() == LoginItemStatus::enabled;
}

bool SettingsPanes::automaticUpdates() const {
  Updater* updater = model_ ? model_->platform().updater : nullptr;
  return updater && updater->automaticallyChecksForUpdates();
}

void SettingsPanes::setAutomaticUpdates(bool on) {
  if (Updater* updater = model_ ? model_->platform().updater : nullptr) updater->setAutomaticallyChecksForUpdates(on);
}

bool SettingsPanes::canCheckForUpdates() const {
  Updater* updater = model_ ? model_->platform().updater : nullptr;
  return updater && updater->canCheckForUpdates();
}

void SettingsPanes::checkForUpdates() {
  // A true answer already implies that both the model and its updater exist, so neither is checked
  // again here.
  if (canCheckForUpdates()) model_->platform().updater->checkForUpdates();
}

QVariantMap SettingsPanes::recordPress(int key, int modifiers) const {
  const HotKeyRecording::Press press = HotKeyRecording::press(key, Qt::KeyboardModifiers(modifiers));
  // "wait" stands unless the press cancels or stores, so any further kind would also leave the
  // recorder waiting.
  QString kind = QStringLiteral("wait");
  if (press.kind == HotKeyRecording::Press::Kind::cancel) kind = QStringLiteral("cancel");
  if (press.kind == HotKeyRecording::Press::Kind::store) kind = QStringLiteral("store");
  return {{QStringLiteral("kind"), kind}, {QStringLiteral("binding"), press.binding}};
}

QString SettingsPanes::bindingText(const QString& binding) const { return HotKeyRecording::shown(binding); }

QString SettingsPanes::versionLine() const {
  return SettingsTexts::versionLine(QCoreApplication::applicationVersion());
}

QString SettingsPanes::siteHost() const { return SettingsTexts::siteHost(QUrl(siteAddress())); }

void SettingsPanes::openSite() const {
  const QUrl site(siteAddress());
  // An address with any other scheme is not handed to the desktop, and the call then does nothing.
  if (site.scheme() == QStringLiteral("https")) QDesktopServices::openUrl(site);
}

QString SettingsPanes::lastScanned() const {
  if (!model_ || !model_->usage().lastScan()) return QString();
  // The scan time is cut to whole milliseconds since the epoch, the unit QDateTime is built from.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(model_->usage().lastScan()->time_since_epoch());
  return SettingsTexts::lastScanned(QDateTime::fromMSecsSinceEpoch(ms.count()), QLocale());
}

void SettingsPanes::refreshBoard() {
  if (model_) model_->boardRefresh().refresh();
}

void SettingsPanes::requestNotificationPermission() const {
  if (UserNotifications* notifications = model_ ? model_->platform().notifications : nullptr) {
    // The callback is empty because nothing here depends on the answer.
    notifications->requestPermission([](bool) {});
  }
}

void SettingsPanes::chooseChecklist() {
  FileChooser* chooser = model_ ? model_->platform().fileChooser : nullptr;
  if (!chooser) {
    // Without a chooser the answer is emitted before this call returns, so a listener has to be
    // connected beforehand.
    emit checklistChosen({{QStringLiteral("kind"), QStringLiteral("none")}});
    return;
  }
  chooser->chooseOpenFile(
      QStringLiteral("Import TODO.md"),
      {QStringLiteral("Markdown or text (*.md *.markdown *.txt)"), QStringLiteral("All files (*)")},
      [self = QPointer(this)](std::optional<std::filesystem::path> path) {
        if (self) emit self->checklistChosen(self->readChecklist(path));
      });
}

QVariantMap SettingsPanes::readChecklist(const std::optional<std::filesystem::path>& path) {
  const QVariantMap none{{QStringLiteral("kind"), QStringLiteral("none")}};
  if (!path) return none;
  QFile file(QString::fromStdString(path->string()));
  if (!file.open(QIODevice::ReadOnly)) return none;
  const QByteArray bytes = file.readAll();
  // readAll has no failure result of its own, so a read that broke off shows only in error().
  // Checking UTF-8 before parsing keeps other encodings out of the titles and of the text passed
  // on.
  if (file.error() != QFileDevice::NoError || !Utf8::isValid(std::string_view(bytes.constData(), bytes.size()))) {
    return none;
  }
  const std::vector<TodoImport::ImportedTask> items = TodoImport::parse(std::string_view(bytes.constData(), bytes.size()));
  if (items.empty()) {
    // Set before the step is returned, so the line is already in place when checklistChosen is
    // emitted.
    setDataMessage(SettingsTexts::noChecklistItems());
    return {{QStringLiteral("kind"), QStringLiteral("message")}};
  }
  // The step carries the whole text. Confirming can then import just what was previewed, even if
  // the file changes in the meantime.
  return {{QStringLiteral("kind"), QStringLiteral("ask")},
          {QStringLiteral("question"), SettingsTexts::importQuestion(items.size())},
          {QStringLiteral("preview"), SettingsTexts::importPreview(items)},
          {QStringLiteral("text"), QString::fromUtf8(bytes)}};
}

QFuture<void> SettingsPanes::importChecklist(const QString& text) {
  if (!model_) return QtFuture::makeReadyFuture();
  // Passing this as the context runs the continuation on this object's thread and drops it if the
  // object is destroyed first.
  return model_->dataTransfer().importTodos(text.toStdString()).then(this, [this](int count) {
    setDataMessage(SettingsTexts::importResult(count));
  });
}

QFuture<void> SettingsPanes::exportJSON() {
  if (!model_) return QtFuture::makeReadyFuture();
  return model_->dataTransfer().exportJSON().then(this, [this](std::optional<std::string> bytes) {
    // Looked up only now, since the model may have gone while the export ran. Without bytes no
    // dialog opens.
    FileChooser* chooser = model_ ? model_->platform().fileChooser : nullptr;
    if (!bytes || !chooser) return;
    chooser->chooseSaveFile(QStringLiteral("Export as JSON"), QStringLiteral("tarnwick.json"),
                            {QStringLiteral("JSON (*.json)")},
                            [data = QByteArray::fromStdString(*bytes)](std::optional<std::filesystem::path> path) {
                              if (path) writeWhole(*path, data);
                            });
  });
}

void SettingsPanes::exportMarkdown() {
  FileChooser* chooser = model_ ? model_->platform().fileChooser : nullptr;
  if (!chooser) return;
  // The text is taken before the dialog opens, so board changes made while it is open are not in
  // the file.
  const std::optional<std::string> text = model_->dataTransfer().exportMarkdown();
  if (!text) return;
  chooser->chooseSaveFile(QStringLiteral("Export board as Markdown"), QStringLiteral("tarnwick.md"),
                          {QStringLiteral("Markdown (*.md)")},
                          [data = QByteArray::fromStdString(*text)](std::optional<std::filesystem::path> path) {
                            if (path) writeWhole(*path, data);
                          });
}

namespace {

// The environment handed over by the running application comes first; the process's own is used
// when there is no model or no application facility.
AppPaths supportPaths(const AppModel* model) {
  if (model && model->platform().application) return AppPaths::resolved(model->platform().application->environment());
  return AppPaths::fromProcessEnvironment();
}

}  // namespace

void SettingsPanes::revealBackups() {
  if (FileManagerReveal* reveal = model_ ? model_->platform().reveal : nullptr) {
    // Without a reveal facility nothing happens and the message stays as it was; only a facility
    // that reports failure sets it.
    if (!reveal->showFolder(supportPaths(model_).supportDirectory / "backups")) {
      setDataMessage(SettingsTexts::noFileManager());
    }
  }
}

void SettingsPanes::revealDatabase() {
  if (FileManagerReveal* reveal = model_ ? model_->platform().reveal : nullptr) {
    // Points at the database file itself, where revealBackups opens a folder.
    if (!reveal->reveal(supportPaths(model_).supportDirectory / "tarnwick.sqlite")) {
      setDataMessage(SettingsTexts::noFileManager());
    }
  }
}

void SettingsPanes::setDataMessage(const QString& message) {
  setAndNotify(dataMessage_, message, this, &SettingsPanes::dataMessageChanged);
}

void SettingsPanes::reloadAgents() {
  if (model_) model_->agentSetup().loadManagedAgents();
}

// The board refresh starts only once the agents are loaded, so it does not run beside that load.
// The returned future covers both steps.
QFuture<void> SettingsPanes::reloadAgentsThenRefresh(bool refresh) {
  if (!model_) return QtFuture::makeReadyFuture();
  QFuture<void> loaded = model_->agentSetup().loadManagedAgents();
  if (!refresh) return loaded;
  // The continuation itself returns a future; unwrap flattens the two, so callers wait for the
  // refresh and not just for its start. The model is checked again because it may have gone during
  // the load.
  return loaded.then(this, [this] { return model_ ? model_->boardRefresh().refresh() : QtFuture::makeReadyFuture(); })
      .unwrap();
}

QFuture<void> SettingsPanes::renameAgent(const QString& id, const QString& displayName, const QString& typed) {
  // The comparison is exact: "Ada" submitted unchanged writes nothing, while "Ada " with a
  // trailing space counts as a rename.
  if (!model_ || typed == displayName) return QtFuture::makeReadyFuture();
  return changeAgent([id = id.toStdString(), name = typed.toStdString()](const Writer& writer) {
    writer.renameAgent(id, name);
  }, false);
}

QFuture<void> SettingsPanes::setAgentHidden(const QString& id, bool hidden) {
  if (!model_) return QtFuture::makeReadyFuture();
  // The argument is the state the row shows now, so it is inverted: hidden true writes false and
  // brings the agent back.
  return changeAgent([id = id.toStdString(), hide = !hidden](const Writer& writer) { writer.setAgentHidden(id, hide); },
                     true);
}

QFuture<void> SettingsPanes::deleteAgent(const QString& id) {
  if (!model_) return QtFuture::makeReadyFuture();
  // The id is copied into the lambda because the write runs later, on a pool thread.
  return changeAgent([id = id.toStdString()](const Writer& writer) { writer.deleteAgent(id); }, true);
}

// Callers must have checked model_, which is used at once without a test. The write must own
// everything it captures, as it outlives this call.
QFuture<void> SettingsPanes::changeAgent(std::function<void(const Writer&)> write, bool refreshOnSuccess) {
  if (!model_->writer()) {
    model_->notices().reportNoDatabase();
    // Nothing was written, so only the list is loaded again and the board is left alone.
    return reloadAgentsThenRefresh(false);
  }
  // Takes the writer along now, so the pool thread never touches model_, which belongs to the GUI
  // thread.
  auto job = [writer = model_->writer(), write = std::move(write)] {
    return WriteFailure::attempt([&] { write(*writer); });
  };
  return QtConcurrent::run(&model_->backgroundPool(), std::move(job))
      .then(this,
            [this, refreshOnSuccess](std::optional<std::string> error) {
              if (error && model_) model_->notices().reportWriteFailure(*error);
              // The list is reloaded after a failure too, so the row returns to what is stored. A
              // failed delete gives true && false, hence no board refresh.
              return reloadAgentsThenRefresh(refreshOnSuccess && !error);
            })
      .unwrap();
}

QString SettingsPanes::removeAgentTitle(const QString& name) const { return SettingsTexts::removeAgentTitle(name); }

QString SettingsPanes::removeAgentButton(const QString& name) const { return SettingsTexts::removeAgentButton(name); }

QString SettingsPanes::deleteAgentTooltip(bool deletable) const { return SettingsTexts::deleteAgentTooltip(deletable); }

ConnectRowValue SettingsPanes::connectRow(const QString& id, const ActorValue& actor, const QString& name,
                                          const QString& note, const QString& state) const {
  // Filled by position, so the order has to follow ActorRef's fields.
  const ActorRef ref{actor.id.toStdString(), actor.displayName.toStdString(), actor.initials.toStdString(),
                     actor.hueHex.toStdString()};
  return ComponentVariants::connectRow(id.toStdString(), ref, name.toStdString(), note.toStdString(),
                                       stepFromText(state));
}

}  // namespace tarnwick
