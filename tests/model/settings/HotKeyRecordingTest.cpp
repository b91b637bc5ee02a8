// The hot-key recorder's rule: which press becomes which stored binding.
#include <gtest/gtest.h>

#include "model/settings/HotKeyRecording.h"

namespace tarnwick::test {
namespace {

using Kind = HotKeyRecording::Press::Kind;

TEST(HotKeyRecording, TurnsPressesIntoPortableBindings) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    Kind kind;
    QString binding;
  };
  const Qt::KeyboardModifiers ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  // A symbol typed with Shift is stored as its unshifted key, so Dollar becomes "4" and Question
  // becomes "/". The keypad flag is dropped. Shift alone is not enough for a binding, and a
  // modifier key by itself keeps the recorder waiting. Backspace without modifiers stores an empty
  // binding, but with Ctrl+Alt it is a key like the others.
  const std::vector<Case> cases{
      {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, Kind::store, "Ctrl+Shift+K"},
      {Qt::Key_Dollar, ctrlAltShift, Kind::store, "Ctrl+Alt+Shift+4"},
      {Qt::Key_Question, Qt::MetaModifier | Qt::ShiftModifier, Kind::store, "Meta+Shift+/"},
      {Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, Kind::store, "Ctrl+Alt+Space"},
      {Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, Kind::store, "Ctrl+5"},
      {Qt::Key_K, Qt::NoModifier, Kind::wait, ""},
      {Qt::Key_K, Qt::ShiftModifier, Kind::wait, ""},
      {Qt::Key_Control, Qt::ControlModifier, Kind::wait, ""},
      {Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, Kind::wait, ""},
      {Qt::Key_Escape, Qt::NoModifier, Kind::cancel, ""},
      {Qt::Key_Backspace, Qt::NoModifier, Kind::store, ""},
      {Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier, Kind::store, "Ctrl+Alt+Backspace"},
  };
  for (const Case& c : cases) {
    const HotKeyRecording::Press press = HotKeyRecording::press(c.key, c.modifiers);
    EXPECT_EQ(press.kind, c.kind) << c.binding.toStdString() << " key " << c.key;
    // Checked for waiting and cancelled presses too, whose binding must be empty.
    EXPECT_EQ(press.binding, c.binding) << "key " << c.key;
  }
}

TEST(HotKeyRecording, AbsentMeansTheDefaultAndEmptyMeansNone) {
  // std::nullopt means nothing is stored and gives the default that belongs to the name. An empty
  // string is a stored answer and must come back empty, or a hot key the person cleared would
  // return.
  EXPECT_EQ(HotKeyRecording::effectiveBinding("quickAdd", std::nullopt), "Ctrl+Alt+Space");
  EXPECT_EQ(HotKeyRecording::effectiveBinding("screenshotBug", std::nullopt), "Ctrl+Alt+Shift+4");
  EXPECT_EQ(HotKeyRecording::effectiveBinding("quickAdd", QString("")), "");
  EXPECT_EQ(HotKeyRecording::effectiveBinding("quickAdd", QString("Ctrl+Shift+K")), "Ctrl+Shift+K");
  EXPECT_EQ(HotKeyRecording::shown("Ctrl+Alt+Shift+4"), "Ctrl+Alt+Shift+4");
  EXPECT_EQ(HotKeyRecording::shown(""), "");
}

}  // namespace
}  // namespace tarnwick::test
