// The person's preferences: their defaults, the keys they are stored under
// (an upgrade must read what an earlier version wrote), and the model reading
// them through the object it is handed.
#include <QSignalSpy>

#include "model/GlobalShortcut.h"
#include "model/ModelFixture.h"
#include "model/settings/Preferences.h"
#include "model/platform/Platform.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

// Clears the stored preferences around each test, because QSettings outlives the objects that
// write to it.
class PreferencesTest : public ModelTest {
 protected:
  // Clearing first guards against values left by an interrupted run; clearing again in the
  // destructor keeps this test's values from the next one.
  PreferencesTest() { forget(); }
  ~PreferencesTest() override { forget(); }
  static void forget() {
    QSettings settings;
    // The list is kept by hand: a test that stores a preference under another key has to add that
    // key here, or its value stays in the store.
    for (const char* key : {PreferenceKeys::appearance, PreferenceKeys::menuBarEnabled,
                            PreferenceKeys::showTokensOnCards, PreferenceKeys::notificationsEnabled,
                            GlobalShortcut::quickAdd, GlobalShortcut::screenshotBug})
      settings.remove(QString::fromLatin1(key));
  }
};

TEST_F(PreferencesTest, ReadTheirDefaultsAndNotifyOnRealChanges) {
  Preferences preferences;
  EXPECT_EQ(preferences.appearance(), "system");
  EXPECT_TRUE(preferences.menuBarEnabled());
  QSignalSpy appearance(&preferences, &Preferences::appearanceChanged);
  QSignalSpy menuBar(&preferences, &Preferences::menuBarEnabledChanged);
  // "system" and true are already the values in force, though nothing is stored yet, so setting
  // them must not signal a change.
  preferences.setAppearance("system");
  preferences.setMenuBarEnabled(true);
  EXPECT_EQ(appearance.count(), 0);
  EXPECT_EQ(menuBar.count(), 0);
  preferences.setAppearance("dark");
  preferences.setMenuBarEnabled(false);
  EXPECT_EQ(appearance.count(), 1);
  EXPECT_EQ(menuBar.count(), 1);
  // A new QSettings and a new Preferences are asked, so the values must have reached the store and
  // not just the first object.
  EXPECT_EQ(QSettings().value("appearance").toString(), "dark");
  EXPECT_FALSE(Preferences().menuBarEnabled());
  // An unknown name reads as the default, not as the "dark" set before it.
  preferences.setAppearance("Sepia");
  EXPECT_EQ(preferences.appearance(), "system");
}

TEST_F(PreferencesTest, StoreUnderTheKeysEarlierVersionsWrote) {
  Preferences preferences;
  EXPECT_FALSE(preferences.showTokensOnCards());
  EXPECT_FALSE(preferences.notificationsEnabled());
  preferences.setShowTokensOnCards(true);
  preferences.setNotificationsEnabled(true);
  preferences.setMenuBarEnabled(false);
  preferences.setHotKey("quickAdd", "Ctrl+Shift+K");
  // The keys are spelled out below instead of taken from PreferenceKeys, so changing a constant's
  // text fails here rather than losing people's stored choices.
  const QSettings stored;
  EXPECT_TRUE(stored.value("showTokensOnCards").toBool());
  EXPECT_TRUE(stored.value("notificationsEnabled").toBool());
  EXPECT_FALSE(stored.value("menuBarEnabled").toBool());
  EXPECT_EQ(stored.value("quickAdd").toString(), "Ctrl+Shift+K");
}

TEST_F(PreferencesTest, HotKeysAreTheirDefaultUntilStoredAndNoneOnceCleared) {
  Preferences preferences;
  EXPECT_EQ(preferences.hotKeySequence("quickAdd"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
  EXPECT_EQ(preferences.hotKeySequence("screenshotBug"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_4));
  preferences.setHotKey("quickAdd", "Ctrl+Shift+K");
  // Clearing stores an empty text. If it removed the entry instead, the default Ctrl+Alt+Shift+4
  // would be read again.
  preferences.setHotKey("screenshotBug", "");
  EXPECT_EQ(preferences.hotKeySequence("quickAdd"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
  EXPECT_TRUE(preferences.hotKeySequence("screenshotBug").isEmpty());
}

TEST_F(PreferencesTest, TheModelReadsThePreferencesItIsHanded) {
  Preferences handed;
  Platform p = platform();
  p.preferences = &handed;
  model = std::make_unique<AppModel>(database, AppModel::defaultYou(), false, std::nullopt, p);
  // The address is compared, so a copy of the preferences would not pass.
  EXPECT_EQ(model->platform().preferences, &handed);
  EXPECT_FALSE(model->platform().preferences->showTokensOnCards());
  EXPECT_FALSE(model->platform().preferences->notificationsEnabled());
  // Set after the model was built, so the model has to see later changes and not a state taken at
  // construction.
  handed.setShowTokensOnCards(true);
  handed.setNotificationsEnabled(true);
  EXPECT_TRUE(model->platform().preferences->showTokensOnCards());
  EXPECT_TRUE(model->platform().preferences->notificationsEnabled());
  // The model holds a pointer to handed, which is local to this test, while the model belongs to
  // the fixture and would outlive it.
  model.reset();

  // Built without, the model reads the same store through one of its own.
  AppModel& own = makeModel();
  ASSERT_NE(own.platform().preferences, nullptr);
  // True only because handed wrote to the store above; both defaults are false.
  EXPECT_TRUE(own.platform().preferences->showTokensOnCards());
  EXPECT_TRUE(own.platform().preferences->notificationsEnabled());
}

}  // namespace
}  // namespace tarnwick::test
