// The main window's close button under a real X server: the close request a
// window manager sends (a WM_DELETE_WINDOW client message) must end the
// application when no tray can bring the window back, every time — right
// after start, and after a modal message box or folder dialog has come and
// gone.
#include <cstdlib>
#include <cstring>

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <xcb/xcb.h>

#include "shell/ShellFixture.h"
#include "support/app/PrivateXServer.h"

namespace tarnwick::test {
namespace {

// What a window manager does when the person clicks the window's close
// button: a WM_PROTOCOLS client message naming WM_DELETE_WINDOW, sent from a
// connection of its own.
void sendCloseRequest(WId window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_send_event_checked(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                                         reinterpret_cast<const char*>(&event)));
  EXPECT_EQ(error, nullptr) << "the X server refused the message: error " << (error ? error->error_code : 0);
  std::free(error);
  xcb_disconnect(connection);
}

// Cancels the application's modal dialog once it is up, so that exec()
// returns as after the person's "Close" or "Cancel".
void dismissModalSoon() {
  auto* poll = new QTimer;
  poll->setInterval(50);
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    modal->reject();
    poll->deleteLater();
  });
  poll->start();
}

class CloseRequestX11 : public ShellTest {
 protected:
  void SetUp() override {
    if (!PrivateXServer::wanted()) GTEST_SKIP() << "runs on a private X server (TARNWICK_TEST_X11)";
    openDatabase();
    task(project("Alpha", "AL"), "Fix login");
  }

  // Sends one close request and reports whether the application was asked
  // to quit.
  bool closeEnds(TarnwickApp& shell) {
    QSignalSpy quit(&shell, &TarnwickApp::quitRequested);
    sendCloseRequest(window()->winId());
    return quit.wait(60000) || quit.count() > 0;
  }

  // Shows the window again after a close, as the tray's "Open" would.
  void reopen(TarnwickApp& shell) {
    shell.openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
  }
};

TEST_F(CloseRequestX11, TheFirstCloseRightAfterStartEndsTheApplication) {
  TarnwickApp& shell = start();
  EXPECT_TRUE(closeEnds(shell));
}

TEST_F(CloseRequestX11, EveryCloseEndsTheApplicationAfterAMessageBoxOrAFolderDialog) {
  TarnwickApp& shell = start();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    dismissModalSoon();
    QMessageBox::information(nullptr, QStringLiteral("Software Update"), QStringLiteral("Tarnwick is up to date."));
    EXPECT_TRUE(closeEnds(shell)) << "after the message box";
    reopen(shell);

    dismissModalSoon();
    QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Choose the repo this project tracks."));
    EXPECT_TRUE(closeEnds(shell)) << "after the folder dialog";
    reopen(shell);
  }
}

}  // namespace
}  // namespace tarnwick::test
