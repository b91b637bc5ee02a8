// Prompts on the pasteboard and their "copied" ticks.
#include <QSignalSpy>

#include "core/PromptBuilder.h"
#include "loading/DetailLoader.h"
#include "model/ActionsFixture.h"
#include "model/Navigation.h"
#include "model/NewProjectOutcome.h"
#include "model/PromptCopies.h"

namespace tarnwick::test {
namespace {

using std::chrono::milliseconds;

// Checks what reaches the pasteboard when a prompt is copied, and how long the matching tick stays
// on. Each case starts with one task on a shown project; copies of task prompts are polled for,
// and the fake clock then moves the ticks to their end.
class PromptsTest : public ActionsFixture {
 protected:
  void SetUp() override {
    const Project project = createProject("Demo", "TW");
    task_ = addTask(project.id, "Write the parser");
    show(project.id);
  }
  // Builds the expected text from the database with the same user and the fake clock's time, so it
  // can be compared with the copied prompt.
  std::string promptOf(const std::string& id) {
    return DetailLoader::load(*database_, id, AppModel::defaultYou(), clock_.now())->promptText;
  }
  Task task_;
};

TEST_F(PromptsTest, FromAnOpenTaskThePreviewShowsAndTheTickLastsTwoPointTwoSeconds) {
  model().openTask(QString::fromStdString(task_.id));
  model().prompts().copySelectedPrompt();
  ASSERT_TRUE(waitUntil([&] { return pasteboard_.writes() == 1; }));
  EXPECT_EQ(pasteboard_.plainText().toStdString(), promptOf(task_.id));
  EXPECT_TRUE(model().detailPromptVisible());
  EXPECT_TRUE(model().detailPromptCopied());
  // The tick ends at 2200 ms: still on after 2199, off one millisecond later. The preview has no
  // such limit and stays.
  clock_.advance(milliseconds(2199));
  EXPECT_TRUE(model().detailPromptCopied());
  clock_.advance(milliseconds(1));
  EXPECT_FALSE(model().detailPromptCopied());
  EXPECT_TRUE(model().detailPromptVisible());
}

TEST_F(PromptsTest, FromASelectedCardNoFlagMoves) {
  model().prompts().copySelectedPrompt();  // nothing open, nothing selected
  model().navigation().setSelectedCardID(task_.id);
  model().prompts().copySelectedPrompt();
  // A count of exactly 1 also shows that the first call, with no task to copy, wrote nothing.
  ASSERT_TRUE(waitUntil([&] { return pasteboard_.writes() == 1; }));
  EXPECT_EQ(pasteboard_.plainText().toStdString(), promptOf(task_.id));
  EXPECT_FALSE(model().detailPromptVisible());
  EXPECT_FALSE(model().detailPromptCopied());

  // An unknown id is skipped without a write, so the count goes from 1 to 2 for the pair.
  model().prompts().copyPrompt("no-such-task");
  model().prompts().copyPrompt(task_.id);
  ASSERT_TRUE(waitUntil([&] { return pasteboard_.writes() == 2; }));
  EXPECT_EQ(pasteboard_.plainText().toStdString(), promptOf(task_.id));
}

TEST_F(PromptsTest, TheSetupPromptTickRestartsOnEveryCopy) {
  // The length is pinned, so a change to the prompt's wording has to be made here as well.
  EXPECT_EQ(PromptBuilder::setupPrompt().size(), 168u);
  QSignalSpy changes(&model(), &AppModel::setupPromptCopiedChanged);
  model().copySetupPrompt();
  EXPECT_EQ(pasteboard_.plainText().toStdString(), PromptBuilder::setupPrompt());
  EXPECT_TRUE(model().setupPromptCopied());
  clock_.advance(milliseconds(1000));
  model().copySetupPrompt();
  // The second copy came at 1000 ms, so this is 2999 ms after the first. A tick still counting its
  // 2000 ms from the first copy would already be off.
  clock_.advance(milliseconds(1999));
  EXPECT_TRUE(model().setupPromptCopied());
  clock_.advance(milliseconds(1));
  EXPECT_FALSE(model().setupPromptCopied());
  // The model tells QML once per change: on, then off (the second copy
  // changed nothing).
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace tarnwick::test
