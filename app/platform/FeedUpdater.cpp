/*
 * Fetches the feed with one request at a time and turns the outcome into a Result. start and the
 * daily timer lead to quiet checks when the setting is on, checkForUpdates to one the person asked
 * for; both go through check, then finish when the reply ends, then present. reply_ is the busy
 * mark, set while a request runs and cleared before the result is shown. userInitiated travels the
 * whole way, since it decides whether a failed or up-to-date result is shown by default.
 */
#include "platform/FeedUpdater.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QSettings>
#include <QVersionNumber>

namespace tarnwick {

namespace {

// 86,400,000 ms, which still fits a 32-bit int (up to 2,147,483,647).
constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;
// A feed is a few lines; anything much larger is not one.
constexpr qint64 maximumFeedBytes = 1024 * 1024;
const QString automaticKey = QStringLiteral("automaticallyChecksForUpdates");

}  // namespace

FeedUpdater::FeedUpdater(QUrl feed, QString host, QString currentVersion, QObject* parent)
    : Updater(parent), feed_(std::move(feed)), host_(std::move(host)), currentVersion_(std::move(currentVersion)) {
  // Never follow a redirect from https down to plain http.
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  daily_.setInterval(checkIntervalMs);
  // The timer keeps running while the setting is off; the setting is read at each tick, so a
  // change takes effect without a restart.
  connect(&daily_, &QTimer::timeout, this, [this] {
    if (automaticallyChecksForUpdates()) check(false);
  });
}

QUrl FeedUpdater::buildFeedURL() { return QUrl(QStringLiteral(TARNWICK_UPDATE_FEED_URL)); }

QString FeedUpdater::buildHost() { return QStringLiteral(TARNWICK_UPDATE_HOST); }

bool FeedUpdater::configured() const {
  return feed_.isValid() && feed_.scheme() == QStringLiteral("https") &&
         UpdateHostGuard::isTrusted(feed_.toString().toStdString(), host_.toStdString());
}

void FeedUpdater::start() {
  daily_.start();
  if (automaticallyChecksForUpdates()) check(false);
}

void FeedUpdater::checkForUpdates() { check(true); }

// QSettings() without arguments finds its store through the application's organization and
// application names, so those must be set beforehand.
bool FeedUpdater::automaticallyChecksForUpdates() const { return QSettings().value(automaticKey, false).toBool(); }

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on) { QSettings().setValue(automaticKey, on); }

bool FeedUpdater::openPage(const QString& url) {
  // The host test comes before the opener, so a replaced opener also gets only pages that passed
  // it.
  if (!UpdateHostGuard::isTrusted(url.toStdString(), host_.toStdString())) return false;
  const QUrl page(url);
  return opener_ ? opener_(page) : QDesktopServices::openUrl(page);
}

std::optional<UpdateItem> FeedUpdater::newerOffer(const QByteArray& feed, const QString& host,
                                                  const QString& currentVersion) {
  const QJsonDocument document = QJsonDocument::fromJson(feed);
  std::vector<UpdateItem> items;
  // Missing or mistyped fields become empty strings, and a feed that isn't a JSON object gives no
  // items; neither stops the parsing.
  for (const QJsonValue& value : document.object().value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = value.toObject();
    items.push_back({item.value(QStringLiteral("version")).toString().toStdString(),
                     item.value(QStringLiteral("url")).toString().toStdString()});
  }
  auto offer = UpdateHostGuard::bestValidUpdate(items, host.toStdString());
  if (!offer) return std::nullopt;
  const QVersionNumber offered = QVersionNumber::fromString(QString::fromStdString(offer->version));
  // Compared number by number: 1.10.0 is newer than 1.9.0, and the same version is no offer. An
  // offer whose version doesn't start with a number is null and dropped too.
  if (offered.isNull() || offered <= QVersionNumber::fromString(currentVersion)) return std::nullopt;
  return offer;
}

void FeedUpdater::check(bool userInitiated) {
  // A check asked for while another runs is dropped without a result of its own.
  if (reply_) return;
  // The feed decides what the person is offered: it is only ever read over
  // https with the certificate checked (Qt's default for requests).
  if (!configured()) {
    present({Result::Kind::failed, {}, userInitiated});
    return;
  }
  QNetworkRequest request(feed_);
  request.setTransferTimeout(30000);
  reply_ = network_.get(request);
  emit canCheckForUpdatesChanged();
  QNetworkReply* reply = reply_;
  // abort makes the reply finish with an error, so an oversized feed reaches finish as a failed
  // check.
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    if (received > maximumFeedBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] { finish(reply, userInitiated); });
}

void FeedUpdater::finish(QNetworkReply* reply, bool userInitiated) {
  // Deletion waits for the event loop, so the reply can still be read below.
  reply->deleteLater();
  reply_.clear();
  emit canCheckForUpdatesChanged();
  if (reply->error() != QNetworkReply::NoError) {
    present({Result::Kind::failed, {}, userInitiated});
    return;
  }
  if (auto offer = newerOffer(reply->readAll(), host_, currentVersion_)) {
    present({Result::Kind::newer, *offer, userInitiated});
  } else {
    present({Result::Kind::upToDate, {}, userInitiated});
  }
}

void FeedUpdater::present(const Result& result) {
  if (presenter_) {
    presenter_(result);
    return;
  }
  if (result.kind != Result::Kind::newer && !result.userInitiated) return;
  // Opened, not run: the reply handler that got here returns at once and the
  // person's answer arrives as a signal, so no event loop nests under it.
  const QString title = QStringLiteral("Software Update");
  QMessageBox* box = nullptr;
  switch (result.kind) {
    case Result::Kind::newer: {
      box = new QMessageBox(QMessageBox::Information, title,
                            QStringLiteral("Tarnwick %1 is available. You have %2.")
                                .arg(QString::fromStdString(result.item.version), currentVersion_),
                            QMessageBox::Open | QMessageBox::Close);
      box->setDefaultButton(QMessageBox::Open);
      const QString page = QString::fromStdString(result.item.url);
      // With this as the context, a click does nothing once the updater is gone.
      connect(box, &QMessageBox::buttonClicked, this, [this, box, page](QAbstractButton* button) {
        if (box->standardButton(button) == QMessageBox::Open) openPage(page);
      });
      break;
    }
    case Result::Kind::upToDate:
      box = new QMessageBox(QMessageBox::Information, title,
                            QStringLiteral("Tarnwick %1 is the newest version.").arg(currentVersion_));
      break;
    case Result::Kind::failed:
      box = new QMessageBox(QMessageBox::Warning, title,
                            QStringLiteral("Tarnwick couldn't check for updates. Try again later."));
      break;
  }
  // The box has no parent, so it must free itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace tarnwick
