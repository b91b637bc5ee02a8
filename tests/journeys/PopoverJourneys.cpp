// Journeys over what floats above the board: the backlog popover with clicks
// on its cards where they lie over lanes, and the search palette from each of
// its openers.
#include <QQuickItem>

#include "journeys/Journey.h"
#include "support/app/SeedLibrary.h"
#include "model/AppModel.h"
#include "loading/TaskDetailVM.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

// Each test starts the window at its parameter's size, switches to the seeded project and
// refreshes before its first step. The steps are lambdas that send a click or key and then wait on
// the model, so the next step starts from a known state. Openers and closers are shared between
// round trips and single steps, which works only while they alternate.
class PopoverJourney : public JourneyTest, public ::testing::WithParamInterface<QSize> {
 protected:
  PopoverJourney() { library = seedLibrary(*writer, "Quillmark", "QM"); }

  // The popover's card of `id` (null when it shows none).
  QQuickItem* backlogCard(const std::string& id) const {
    // The cards are looked up afresh on each call, so no pointer is kept from one opening of the
    // popover to the next.
    for (QQuickItem* candidate : allNamed("backlogCard"))
      if (candidate->property("taskId").toString() == QString::fromStdString(id)) return candidate;
    return nullptr;
  }
  // Whether a board card lies under the middle of `item`.
  bool overALane(QQuickItem* item) const {
    // Both the middle and the lane cards are taken to scene coordinates, as their parents differ:
    // an item 200 by 60 at (300, 100) is tested at (400, 130).
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (QQuickItem* lane : allNamed("laneCard"))
      if (lane->mapRectToScene(QRectF(0, 0, lane->width(), lane->height())).contains(middle)) return true;
    return false;
  }
  // Kept apart from paletteOpen() because focus may arrive after the palette opens; callers poll
  // it.
  bool paletteHasTheKeys() const {
    QQuickItem* field = visibleItemNamed(window()->contentItem(), "paletteField");
    return field && field->hasActiveFocus();
  }

  Library library;
};

TEST_P(PopoverJourney, BacklogCardsOverLanesOpenTheirOwnTask) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(library.projectId));
  refreshed();
  // The button toggles, so this must run with the popover closed. Waiting for backlog[1] needs at
  // least two backlog tasks, and the still scene keeps a card from moving between being measured
  // and being clicked.
  auto open = [&] {
    click("backlogButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen() && backlogCard(library.backlog[1]) != nullptr; }));
    ASSERT_TRUE(waitForStillScene(window()));
  };
  auto close = [&] {
    click("backlogButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.backlogOpen(); }));
  };
  roundTrip("backlog popover", open, close);
  for (const std::string& id : library.backlog) {
    step("open the backlog", open);
    step("click a backlog card", [&] {
      QQuickItem* target = backlogCard(id);
      ASSERT_NE(target, nullptr);
      // Measured before the click, since opening the task may take the card away; it only words
      // the failure message.
      const bool overLane = overALane(target);
      clickItem(target);
      ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().openDetail().has_value(); }));
      // With no open task the empty string is compared, so the check fails with a message instead
      // of throwing.
      EXPECT_EQ(m.navigation().openTaskID().value_or(""), id) << (overLane ? "over a lane" : "clear of the lanes");
    });
    step("back", [&] {
      pressKey(Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !m.navigation().openDetail().has_value(); }));
    });
  }
  step("Ctrl+B closes the open popover", [&] {
    click("backlogButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen(); }));
    ASSERT_TRUE(waitForStillScene(window()));
    pressKey(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.backlogOpen(); }));
  });
}

TEST_P(PopoverJourney, ThePaletteHasTheKeysFromEachOpener) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(library.projectId));
  refreshed();
  auto closed = [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.paletteOpen(); }));
  };
  auto openedByKeys = [&] {
    pressKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteOpen(); }));
    // A missing focus is recorded without leaving the lambda, whereas a palette that never opens
    // ends it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paletteHasTheKeys(); }));
  };
  // Closed by a key, the palette hands the keys back with the board's focus
  // mark showing; the round trip starts from that state.
  step("the keys are on the board", [&] {
    openedByKeys();
    closed();
  });
  roundTrip("Ctrl+K", openedByKeys, closed);
  roundTrip(
      "the sidebar's search field",
      [&] {
        click("searchField");
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteOpen(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return paletteHasTheKeys(); }));
      },
      closed);
  step("type and open a result", [&] {
    click("searchField");
    // Typed keys go to whatever holds the focus, so typing waits for the field; the query reaching
    // the model then shows that they arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paletteHasTheKeys(); }));
    typeText("cache");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteQuery() == "cache"; }));
  });
  step("close", closed);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopoverJourney, ::testing::ValuesIn(JourneyTest::sizes()),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace tarnwick::test
