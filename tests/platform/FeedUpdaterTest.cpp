// The updater: what a feed offers, which pages open, and that the feed is
// only read over https with a checked certificate.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/process/ProcessRunner.h"
#include "platform/FeedUpdater.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

const QString host = QStringLiteral("downloads.tarnwick.app");

TEST(FeedUpdater, OffersTheFirstItemOnTheHostOnlyWhenItIsNewer) {
  // The feed order decides, not the highest version. The 9.0 entry is passed over for its foreign
  // host, 1.3.0 is the first on the right host, and 2.0 is not considered.
  const QByteArray feed = R"({"items":[
    {"version":"9.0","url":"https://mirror.example/9.0"},
    {"version":"1.3.0","url":"https://downloads.tarnwick.app/releases/1.3.0"},
    {"version":"2.0","url":"https://downloads.tarnwick.app/releases/2.0"}]})";
  auto offer = FeedUpdater::newerOffer(feed, host, QStringLiteral("1.2.9"));
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "1.3.0");
  // An equal version is no offer, and the search doesn't go on to 2.0, although that is newer than
  // 1.3.0.
  EXPECT_FALSE(FeedUpdater::newerOffer(feed, host, QStringLiteral("1.3.0")));
  // Right host and newer version, so the http scheme alone rules this item out.
  EXPECT_FALSE(FeedUpdater::newerOffer(R"({"items":[{"version":"9.0","url":"http://downloads.tarnwick.app/9"}]})",
                                       host, QStringLiteral("1.0")));
  EXPECT_FALSE(FeedUpdater::newerOffer("not json", host, QStringLiteral("1.0")));
  EXPECT_FALSE(FeedUpdater::newerOffer(R"({"items":[]})", host, QStringLiteral("1.0")));
}

TEST(FeedUpdater, OpensOnlyHttpsPagesOnTheHost) {
  FeedUpdater updater(QUrl(QStringLiteral("https://downloads.tarnwick.app/feed.json")), host, QStringLiteral("1.0"));
  QList<QUrl> opened;
  // Takes the place of the real opener: it records the page and reports success, so no browser
  // starts during the test.
  updater.setOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  EXPECT_FALSE(updater.openPage(QStringLiteral("http://downloads.tarnwick.app/releases/2.0")));
  EXPECT_FALSE(updater.openPage(QStringLiteral("https://evil.example/releases/2.0")));
  EXPECT_FALSE(updater.openPage(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(updater.openPage(QStringLiteral("https://downloads.tarnwick.app/releases/2.0")));
  // One entry after four calls shows that the three refused pages never reached the opener, beyond
  // merely returning false.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front().toString().toStdString(), "https://downloads.tarnwick.app/releases/2.0");
}

TEST(FeedUpdater, APlainHttpFeedIsNeverRequested) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QUrl feed(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(server.serverPort()));
  // The host matches the feed's, which leaves the plain http scheme as the only ground for
  // refusal.
  FeedUpdater updater(feed, QStringLiteral("127.0.0.1"), QStringLiteral("1.0"));
  std::optional<FeedUpdater::Result> result;
  updater.setPresenter([&](const FeedUpdater::Result& r) { result = r; });
  updater.checkForUpdates();
  // No event loop has run since the call, so the failure must have been presented before
  // checkForUpdates returned.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, FeedUpdater::Result::Kind::failed);
  // The listening socket would accept a connection if one came; 300 ms without any shows that the
  // feed was not contacted.
  EXPECT_FALSE(server.waitForNewConnection(300));
}

TEST(FeedUpdater, AFeedServerWithAnUntrustedCertificateIsRefused) {
  test::TempDir dir;
  const auto key = dir / "key.pem";
  const auto cert = dir / "cert.pem";
  // The certificate is self-signed, names localhost and is valid for a day. Name and dates
  // therefore fit, and the missing trusted issuer is what the client has to object to.
  auto made = ProcessRunner::run("/usr/bin/openssl",
                                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(), "-out",
                                  cert.string(), "-days", "1", "-subj", "/CN=localhost", "-addext",
                                  "subjectAltName=DNS:localhost"});
  ASSERT_TRUE(made && made->succeeded());
  QFile certFile(QString::fromStdString(cert.string()));
  QFile keyFile(QString::fromStdString(key.string()));
  ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
  configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
  QSslServer server;
  server.setSslConfiguration(configuration);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // Attached before the check starts, so the first handshake is counted. Without this count, a
  // connection that never got through would look the same as a refused certificate.
  QSignalSpy handshakes(&server, &QSslServer::startedEncryptionHandshake);

  const QUrl feed(QStringLiteral("https://localhost:%1/feed.json").arg(server.serverPort()));
  FeedUpdater updater(feed, QStringLiteral("localhost"), QStringLiteral("1.0"));
  std::optional<FeedUpdater::Result> result;
  updater.setPresenter([&](const FeedUpdater::Result& r) { result = r; });
  updater.checkForUpdates();
  // The reply can't be handled until the event loop runs, so the check is still under way here,
  // and a second one may not start meanwhile.
  EXPECT_FALSE(updater.canCheckForUpdates());
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
  EXPECT_EQ(result->kind, FeedUpdater::Result::Kind::failed);
  EXPECT_GE(handshakes.size(), 1) << "the request reached the server and failed on its certificate";
  // A failed check must free the updater again, or one bad answer would block later checks.
  EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST(FeedUpdater, ChecksCanStartOnlyWithAConfiguredFeed) {
  struct Case {
    QString feed;
    bool canCheck;
  };
  // No feed, right host over http, wrong host over https, and finally both right: a feed needs the
  // scheme and the host together.
  const std::vector<Case> cases{{QString(), false},
                                {QStringLiteral("http://downloads.example.org/feed.json"), false},
                                {QStringLiteral("https://elsewhere.example.org/feed.json"), false},
                                {QStringLiteral("https://downloads.example.org/feed.json"), true}};
  for (const Case& c : cases) {
    FeedUpdater updater(QUrl(c.feed), QStringLiteral("downloads.example.org"), QStringLiteral("1.0"));
    EXPECT_EQ(updater.canCheckForUpdates(), c.canCheck) << c.feed.toStdString();
  }
}

TEST(FeedUpdater, AutomaticChecksAreOffUntilSwitchedOn) {
  FeedUpdater updater(FeedUpdater::buildFeedURL(), FeedUpdater::buildHost(), QStringLiteral("1.0"));
  // Checks that the built-in feed and host fit each other. If they didn't, canCheckForUpdates
  // would be false below for a reason unrelated to start().
  EXPECT_TRUE(UpdateHostGuard::isTrusted(FeedUpdater::buildFeedURL().toString().toStdString(),
                                         FeedUpdater::buildHost().toStdString()));
  EXPECT_FALSE(updater.automaticallyChecksForUpdates());
  int checks = 0;
  updater.setPresenter([&](const FeedUpdater::Result&) { ++checks; });
  updater.start();
  // A running check makes this false, as the certificate test shows, so true means that start()
  // left the network alone while automatic checks are off.
  EXPECT_TRUE(updater.canCheckForUpdates()) << "no check started";
  updater.setAutomaticallyChecksForUpdates(true);
  EXPECT_TRUE(updater.automaticallyChecksForUpdates());
  updater.setAutomaticallyChecksForUpdates(false);
}

// Finds the message through Qt's list of top-level widgets, since present() hands back no pointer.
// Hidden boxes are skipped, so one that has been answered but not yet deleted doesn't count. It
// returns the first match, so tests keep to one open box at a time.
QMessageBox* shownBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  }
  return nullptr;
}

// The default messages open without a nested event loop: the call returns with
// the box on screen, and the answer is acted on when it is given.
TEST(FeedUpdater, ResultsAreShownWithoutWaitingForTheAnswer) {
  FeedUpdater updater(QUrl(QStringLiteral("https://downloads.tarnwick.app/feed.json")), host, QStringLiteral("1.0"));
  QList<QUrl> opened;
  updater.setOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });

  // The last field is false for a check nobody asked for. A newer version is shown even then,
  // while the up-to-date result at the end of this test is not.
  updater.present({FeedUpdater::Result::Kind::newer, {"2.0", "https://downloads.tarnwick.app/releases/2.0"}, false});
  QMessageBox* box = shownBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text().toStdString(), "Tarnwick 2.0 is available. You have 1.0.");
  // The box is up but unanswered, so the page must not have been opened yet.
  EXPECT_TRUE(opened.isEmpty());
  box->button(QMessageBox::Open)->click();
  // Waits until the box is gone before going on; otherwise the next shownBox() could return this
  // one. The pointer is looked up afresh for each message, as an answered box may be deleted.
  ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 10000));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front().toString().toStdString(), "https://downloads.tarnwick.app/releases/2.0");

  updater.present({FeedUpdater::Result::Kind::newer, {"2.0", "https://downloads.tarnwick.app/releases/2.0"}, false});
  box = shownBox();
  ASSERT_TRUE(box);
  box->button(QMessageBox::Close)->click();
  ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 10000));
  // Still the one page from the first message.
  EXPECT_EQ(opened.size(), 1) << "Close opens nothing";

  // A check the person asked for, with no feed it may read, says so.
  FeedUpdater unconfigured(QUrl(QStringLiteral("http://downloads.tarnwick.app/feed.json")), host, QStringLiteral("1.0"));
  unconfigured.checkForUpdates();
  box = shownBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text().toStdString(), "Tarnwick couldn't check for updates. Try again later.");
  box->close();
  // This box has to be gone as well, or the check for silence below would find it.
  ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() == nullptr; }, 10000));

  updater.present({FeedUpdater::Result::Kind::upToDate, {}, false});
  EXPECT_EQ(shownBox(), nullptr) << "an automatic check that finds nothing new stays quiet";
}

}  // namespace
}  // namespace tarnwick
