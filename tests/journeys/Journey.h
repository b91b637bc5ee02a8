#pragma once
// Journeys: the whole shell over a real database, driven step by step the way
// a person (clicks and keys) and agents (writes through the Writer) drive it.
// After every step the screen is checked for what must hold on any screen:
//   - no two visible cards of a lane overlap;
//   - no two items of the toolbar overlap;
//   - no visible text runs out of its box unless it elides;
//   - every done card's title is struck through, line by line;
//   - the GUI thread answered within 100 ms throughout the step;
// and a round trip that comes back to the same state draws the same picture
// (the software renderer is exact). With TARNWICK_JOURNEY_SHOTS set, every
// step also leaves light and dark pictures in <build>/journey-shots/.
#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>

#include "shell/screens/TaskScreensFixture.h"
#include "core/Writer.h"

namespace tarnwick::test {

// Times the GUI thread's event loop: a timer asks to run every few
// milliseconds, and the longest wait between two of its runs is how long the
// thread did not answer.
class EventLoopWatch : public QObject {
  Q_OBJECT

 public:
  void start();
  // Stops and returns the longest gap seen, in milliseconds.
  qint64 stop();

 private:
  void tick();
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

class JourneyTest : public TaskScreensTest {
 public:
  // The window sizes every journey runs at.
  static const QList<QSize>& sizes();

 protected:
  JourneyTest();

  // Starts the shell on the board at `size`.
  AppModel& begin(QSize size);

  // Runs `action` as the step `name` under the event-loop watch, lets the
  // screen settle and checks the invariants over it.
  void step(const std::string& name, const std::function<void()>& action);
  // `there` then `back` as two steps; the picture after `back` must equal the
  // one before `there`.
  void roundTrip(const std::string& name, const std::function<void()>& there, const std::function<void()>& back);

  // Waits until two pictures of the window in a row are the same (or a few
  // seconds pass) and returns the last one.
  QImage settled();
  // No card of the board is on its way anywhere.
  bool boardAtRest() const;
  // The invariant checks on their own; each returns one line per fault.
  QStringList overlappingCards() const;
  QStringList overlappingToolbarItems() const;
  QStringList clippedTexts() const;
  // Done cards whose title does not show one strike line per laid-out line.
  QStringList unstruckDoneCards() const;
  // Every card's place, size and drawn offset, one line each.
  QString cardPlaces() const;

  // Every visible item named `name` in the window, in tree order.
  QList<QQuickItem*> allNamed(const QString& name) const;
  // The board's card of `id`, or null.
  QQuickItem* card(const std::string& id) const;
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Agents' work, waited for on the board.
  void agentsWrote();

  // The step names so far, and the longest gap of the event loop seen.
  std::string journey;
  int stepNumber = 0;
  qint64 longestGap = 0;
  // The answer time the event loop must keep.
  static constexpr qint64 answerMs = 100;
  static qint64 answerLimitMs();

 private:
  void saveShots(const std::string& name);
  QString shotDir() const;
};

}  // namespace tarnwick::test
