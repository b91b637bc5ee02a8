#pragma once
// Our updater: reads a small JSON feed over https from the maker's download
// host, and when it offers a newer version than this build, tells the person
// and can open that version's page in the browser. It downloads and runs
// nothing. The feed's address and the download host are build settings.
//
// Feed: {"items": [{"version": "1.2.0", "url": "https://<host>/releases/1.2.0"}, ...]}
// The first item (in feed order) whose page is https on the download host is
// the offer; it counts only when its version is newer than this build's.
#include <functional>
#include <optional>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "model/UpdateHostGuard.h"
#include "model/platform/Updater.h"



namespace tarnwick {

class FeedUpdater : public Updater {
  Q_OBJECT
 public:
  // What one check found.
  struct Result {
    enum class Kind { newer, upToDate, failed } kind = Kind::failed;
    UpdateItem item;  // for newer
    bool userInitiated = false;
  };

  FeedUpdater(QUrl feed, QString host, QString currentVersion, QObject* parent = nullptr);
  // The feed and host fixed when the application was built.
  static QUrl buildFeedURL();
  static QString buildHost();

  void start() override;
  void checkForUpdates() override;
  // Only with a feed configured at build time (https on the download host),
  // and not while a check runs.
  bool canCheckForUpdates() const override { return configured() && !reply_; }
  // Whether the feed is one this updater may read.
  bool configured() const;
  // The user default "automaticallyChecksForUpdates" (off until switched on).
  bool automaticallyChecksForUpdates() const override;
  void setAutomaticallyChecksForUpdates(bool on) override;

  // Opens the page in the browser only when it is https on the download host.
  bool openPage(const QString& url);

  // The offer in `feed` when it is newer than `currentVersion`. Pure.
  static std::optional<UpdateItem> newerOffer(const QByteArray& feed, const QString& host, const QString& currentVersion);

  // Who shows results (default: a message box; a newer version offers to open
  // its page). Automatic checks show only a newer version.
  void setPresenter(std::function<void(const Result&)> presenter) { presenter_ = std::move(presenter); }
  // Who opens pages (default: the desktop's browser).
  void setOpener(std::function<bool(const QUrl&)> opener) { opener_ = std::move(opener); }
  // Shows what a check found (to the presenter when one is set).
  void present(const Result& result);

 private:
  void check(bool userInitiated);
  void finish(QNetworkReply* reply, bool userInitiated);

  QUrl feed_;
  QString host_;
  QString currentVersion_;
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> reply_;
  QTimer daily_;
  std::function<void(const Result&)> presenter_;
  std::function<bool(const QUrl&)> opener_;
};

}  // namespace tarnwick
