// A write the person asked for that the database refuses says so in the
// banner, and the sheet keeps what was typed; without any database the
// welcome screen's first project tells why instead of doing nothing. Real
// database files (a damaged one, one from a newer build, one that is no
// database at all), the real scene offscreen.
#include <fstream>
#include <iterator>

#include <QSettings>

#include "data/Queries.h"
#include "shell/ShellFixture.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WriteFailureTest : public ShellTest {
 protected:
  // Overwrites the pages of the full-text index with junk, as a disk fault
  // would: the board still reads (it never touches the index), but adding
  // a task, which indexes its title, finds the file damaged.
  void damageSearchIndex() {
    database.reset();
    writer.reset();
    int pageSize = 0;
    std::vector<int> roots;
    {
      SQLite::Database db(databaseFile.string(), SQLite::OPEN_READWRITE);
      db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      pageSize = db.execAndGet("PRAGMA page_size").getInt();
      SQLite::Statement query(db, "SELECT rootpage FROM sqlite_master WHERE name IN ('search_data', 'search_idx')");
      while (query.executeStep()) roots.push_back(query.getColumn(0).getInt());
    }
    ASSERT_EQ(roots.size(), 2u);
    std::fstream file(databaseFile, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(static_cast<size_t>(pageSize), '\xff');
    for (int root : roots) {
      file.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
      file.write(junk.data(), pageSize);
    }
    ASSERT_TRUE(file.good());
  }

  QString bannerKind() const { return find("banner") ? find("banner")->property("kind").toString() : QString(); }
  QString bannerText() const { return find("banner") ? find("banner")->property("text").toString() : QString(); }

  // Pictures at both window sizes, light and dark.
  void shootSizes(const QString& name) {
    for (const QSize& size : {QSize(1100, 700), QSize(1920, 1080)}) {
      window()->resize(size);
      ASSERT_TRUE(waitForStillScene(window()));
      shoot(QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height()));
    }
  }
};

TEST_F(WriteFailureTest, ADamagedFileKeepsTheNewTaskSheetOpenAndSaysWhy) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  damageSearchIndex();
  openDatabase();
  start();
  refreshed();
  AppModel& model = *app->model();
  ASSERT_TRUE(model.boardRefresh().loaded());
  EXPECT_EQ(model.boardRefresh().loaded()->project.id, alpha);

  model.newTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("newTaskSheet")->property("opened").toBool(); }));
  click("titleFieldText");
  const QString typed = "Write the release notes";
  // A window takes its keys one by one.
  for (QChar c : typed) QTest::keyClick(window(), c.toLatin1());
  ASSERT_EQ(find("titleFieldText")->property("text").toString(), typed);
  click("sheetCreate");

  ASSERT_TRUE(QTest::qWaitFor([&] { return bannerKind() == "notice"; }, 15000));
  EXPECT_EQ(bannerText().toStdString(), "Couldn\u2019t save your change: vtable constructor failed: search.");
  // Nothing typed is lost, and no card appeared.
  EXPECT_EQ(model.navigation().createSheet(), AppModel::CreateKind::task);
  EXPECT_TRUE(find("newTaskSheet")->property("visible").toBool());
  EXPECT_EQ(find("titleFieldText")->property("text").toString(), typed);
  refreshed();
  for (const ColumnVM& column : model.boardRefresh().loaded()->board.columns) EXPECT_TRUE(column.cards.empty());
  // The banner sits above the sheet's dimming, where it can be read (once
  // it has come in).
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows("banner"); }, 5000));
  EXPECT_GT(item("banner")->parentItem()->z(), 0);
  shootSizes("write-failure-sheet");

  // Cancel still closes it.
  click("sheetCancel");
  EXPECT_FALSE(model.navigation().createSheet());
}

struct NoDatabaseCase {
  const char* name;
  // Writes the support folder's database file.
  void (*make)(const fs::path& file);
  const char* expected;
};

void newerSchema(const fs::path& file) {
  TarnwickDatabase::open(file);
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  db.exec("UPDATE settings SET value = '12' WHERE key = 'schema_version'");
}

void notADatabase(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << std::string(4096, 'x');
}

class WelcomeWithoutDatabase : public WriteFailureTest, public ::testing::WithParamInterface<NoDatabaseCase> {};

TEST_P(WelcomeWithoutDatabase, CreateYourFirstProjectSaysWhyNothingCanBeWritten) {
  GetParam().make(databaseFile);
  const std::string before = bytesOf(databaseFile);
  const StartUpResult prepared =
      StartUp::prepare({"Tarnwick"}, application.environment(), folder / "home" / "Applications" / "Tarnwick.app",
                       folder / "home");
  ASSERT_EQ(prepared.database, nullptr);
  databaseProblem = prepared.databaseProblem;
  start();
  ASSERT_TRUE(shows("welcomeView"));
  // Start-up itself shows nothing.
  EXPECT_NE(bannerKind(), "notice");

  chooser.folder = folder / "repo";
  click("createFirstProjectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bannerKind() == "notice"; }));
  EXPECT_EQ(bannerText(), QString::fromUtf8(GetParam().expected));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows("banner"); }));
  // No folder is asked for that could not become a project, and the file is untouched.
  EXPECT_TRUE(chooser.titles.empty());
  EXPECT_EQ(bytesOf(databaseFile), before);
  shootSizes(QStringLiteral("welcome-no-database-%1").arg(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Files, WelcomeWithoutDatabase,
    ::testing::Values(NoDatabaseCase{"newer", newerSchema,
                                     "This database needs a newer Tarnwick (schema v12; this build supports v9). "
                                     "Update Tarnwick to keep using it."},
                      NoDatabaseCase{"garbage", notADatabase,
                                     "Tarnwick couldn\u2019t open its database: file is not a database."}),
    [](const ::testing::TestParamInfo<NoDatabaseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick::test
