// The Paths screen reached through the main menu: editing, checking,
// creating and refusing, and stored texts longer than the editor takes.
#include <cctype>
#include <cstring>
#include <fstream>

#include "setup/path_field.h"
#include "setup_fixture.h"
#include "toolkit/menu.h"

namespace setup::testing {
namespace {

// On 80 x 25 the Paths window lies at column 2, row 10; values at column 13.
constexpr int ValueX = 13;
constexpr int LogRow = 12, ReportsRow = 13, GEchoRow = 14;

class PathScreenTest : public SetupTest {
 protected:
  std::uint8_t RunMainMenu() { return toolkit::RunMenu(tk, state.menus.mainMenu); }
  std::string Value(int row) const { return terminal.Text(ValueX, row, 65); }
  static std::string Padded(const std::string& text) {
    return text + std::string(65 - text.size(), ' ');
  }
  records::ConfigRecord& config() { return state.workingConfig; }
};

TEST_F(PathScreenTest, AMissingDirectoryIsCreatedOnYes) {
  Keys(Enter + Down + Enter + "c:\\stats\\reports" + Enter);
  Then([&] { EXPECT_TRUE(Shows("Invalid or nonexisting path entered! Try to create? (Y/N)")); },
       "y");
  Then([&] { EXPECT_TRUE(Shows("Path created!")); }, " ");
  Then(
      [&] {
        EXPECT_EQ(Value(ReportsRow), Padded("C:\\STATS\\REPORTS\\"));
        EXPECT_EQ(AttrAt(ValueX, ReportsRow), tk.Attr(toolkit::WindowData));
      },
      Esc + Esc);
  EXPECT_EQ(RunMainMenu(), 0x1B);
  EXPECT_STREQ(config().reportsPath, "C:\\STATS\\REPORTS\\");
  EXPECT_TRUE(fs::is_directory(C("STATS/REPORTS")));
}

TEST_F(PathScreenTest, NoOrEscTakesTheMissingPathAsTyped) {
  for (const std::string& answer : {std::string("n"), std::string("N"), Esc}) {
    Keys(Enter + Enter + "C:\\LOGS\\STATLOG" + Enter);
    Then([&] { EXPECT_TRUE(Shows("Try to create? (Y/N)")); }, answer);
    Then([&] { EXPECT_EQ(Value(LogRow), Padded("C:\\LOGS\\STATLOG")); }, Esc + Esc);
    RunMainMenu();
    EXPECT_STREQ(config().logFilePath, "C:\\LOGS\\STATLOG");  // file mode: no backslash
    EXPECT_FALSE(fs::exists(C("LOGS")));
  }
}

TEST_F(PathScreenTest, ALogFileWithoutADotIsCreatedAsADirectory) {
  Keys(Enter + Enter + "C:\\LOGS\\STATLOG" + Enter);
  Then([] {}, "Y");
  Then([&] { EXPECT_TRUE(Shows("Path created!")); }, Enter);
  Then([] {}, Esc + Esc);
  RunMainMenu();
  EXPECT_TRUE(fs::is_directory(C("LOGS/STATLOG")));
}

TEST_F(PathScreenTest, AnUnknownDriveIsRefusedAndEscBringsTheOldValueBack) {
  std::strcpy(config().gechoPath, "C:\\GECHO\\");
  const records::ConfigRecord before = config();
  Keys(Enter + Down + Down + Enter + "Q:\\X" + Enter);
  Then([&] { EXPECT_TRUE(Shows("Drive does not exist!")); }, " ");
  // The rejected text is back in the editor for correction.
  Then([&] { EXPECT_EQ(Value(GEchoRow).substr(0, 6), "Q:\\X\\\xB0"); }, Esc);
  Then([&] { EXPECT_EQ(Value(GEchoRow), Padded("C:\\GECHO\\")); }, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
}

TEST_F(PathScreenTest, EnterOnAnUnchangedPathKeepsTheBytesBehindIt) {
  fs::create_directories(C("OLD"));
  std::memset(config().reportsPath, 'z', sizeof config().reportsPath);
  std::strcpy(config().reportsPath, "C:\\OLD\\");  // another tool's bytes stay behind the NUL
  const records::ConfigRecord before = config();
  Keys(Enter + Down + Enter + Enter);
  Then([&] { EXPECT_EQ(Value(ReportsRow), Padded("C:\\OLD\\")); }, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
}

TEST_F(PathScreenTest, ADirectoryThatCannotBeMadeIsReportedAndEditedAgain) {
  std::ofstream(C("PLAIN")).put('x');  // a level that exists as a file
  std::strcpy(config().reportsPath, "C:\\OLD\\");
  const records::ConfigRecord before = config();
  Keys(Enter + Down + Enter + "C:\\PLAIN\\SUB" + Enter);
  Then([] {}, "Y");
  Then(
      [&] {
        EXPECT_TRUE(Shows("Could not create path. If you used environment variables,"));
        EXPECT_TRUE(Shows("please check to see if they are SET correctly. (Alt-Z)"));
        EXPECT_EQ(terminal.Row(25), std::string(80, ' '));  // no help text
      },
      " ");
  // The rejected text, with its backslash, is in the editor again.
  Then([&] { EXPECT_EQ(Value(ReportsRow).substr(0, 14), "C:\\PLAIN\\SUB\\\xB0"); }, Esc);
  Then(
      [&] {
        // Esc brings the old value back over a plain bar.
        EXPECT_EQ(Value(ReportsRow), Padded("C:\\OLD\\"));
        const std::uint8_t bg = tk.Attr(toolkit::WindowText) & 0xF0;
        EXPECT_EQ(AttrAt(ValueX + 8, ReportsRow), bg | (bg >> 4));
        EXPECT_EQ(AttrAt(ValueX + 64, ReportsRow), bg | (bg >> 4));
      },
      Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
  EXPECT_FALSE(fs::exists(C("PLAIN/SUB")));
}

TEST_F(PathScreenTest, ReferencesStayInTheTextAndAreExpandedForTheCheck) {
  fs::create_directories(scratch.path() / "d" / "GECHO");
  env["GE"] = "D:\\GECHO ";
  Keys(Enter + Down + Down + Enter + "$[GE]" + Enter);
  Then([&] { EXPECT_EQ(Value(GEchoRow), Padded("$[GE]\\")); }, Esc + Esc);
  RunMainMenu();
  EXPECT_STREQ(config().gechoPath, "$[GE]\\");
}

// GE given as a host directory: its DOS form through the drive map stands in
// the path (D:\GECHO here), so the existing directory is accepted at once.
TEST_F(PathScreenTest, AHostFormReferenceIsCheckedInItsDosForm) {
  fs::create_directories(scratch.path() / "d" / "GECHO" / "LOGS");
  env["GE"] = (scratch.path() / "d" / "gecho").string();  // any case, as DOS
  Keys(Enter + Enter + "$[GE]\\LOGS\\GECHO.LOG" + Enter);
  Then(
      [&] {
        EXPECT_FALSE(Shows("Try to create?")) << ScreenText();
        EXPECT_EQ(Value(LogRow), Padded("$[GE]\\LOGS\\GECHO.LOG"));
      },
      Esc + Esc);
  RunMainMenu();
  EXPECT_STREQ(config().logFilePath, "$[GE]\\LOGS\\GECHO.LOG");
}

// A host directory that no drive maps: the box names the variable and its
// value, and the text is edited again; Esc then brings the old value back.
TEST_F(PathScreenTest, AHostFormReferenceOnNoDriveIsToldAbout) {
  std::strcpy(config().reportsPath, "C:\\OLD\\");
  fs::create_directories(C("OLD"));
  const records::ConfigRecord before = config();
  env["GE"] = "/nowhere/gecho";
  Keys(Enter + Down + Enter + "$[GE]\\REPORTS" + Enter);
  Then(
      [&] {
        EXPECT_TRUE(Shows("$[GE] holds a host path that no drive of VARN_DRIVES maps:"))
            << ScreenText();
        EXPECT_TRUE(Shows(" /nowhere/gecho "));
        EXPECT_TRUE(Shows("map a drive to it in VARN_DRIVES, or set GE to a DOS path."));
        EXPECT_EQ(terminal.Row(25).find("Press a key to continue."), 0u) << terminal.Row(25);
        EXPECT_FALSE(fs::exists(C("REPORTS")));
      },
      " ");
  Then([&] { EXPECT_EQ(Value(ReportsRow).substr(0, 15), "$[GE]\\REPORTS\\\xB0"); }, Esc);
  Then([] {}, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
}

TEST_F(PathScreenTest, AnEmptyFieldAndTheRootAreAcceptedAtOnce) {
  Keys(Enter + Down + Enter + Enter + Down + Enter + "C:" + Enter);
  Then([&] { EXPECT_EQ(Value(ReportsRow), Padded("")); }, Esc + Esc);
  RunMainMenu();
  EXPECT_STREQ(config().reportsPath, "");
  EXPECT_STREQ(config().gechoPath, "C:\\");
}

TEST_F(PathScreenTest, StoredTextsLongerThanTheEditorTakesAreShownCutAndKeptOnEsc) {
  // A log file path of 79 characters, and full fields without their NUL.
  std::memset(config().logFilePath, 'L', 79);
  std::memset(config().gechoPath, 'G', sizeof config().gechoPath);
  std::memset(config().reportsPath, 'R', sizeof config().reportsPath);
  config().keepSummaryLog = 0x5A;  // the byte right after reportsPath
  const records::ConfigRecord before = config();
  Keys(Enter);
  Then(
      [&] {
        EXPECT_EQ(Value(LogRow), std::string(65, 'L'));
        EXPECT_EQ(Value(GEchoRow), std::string(65, 'G'));
        EXPECT_EQ(terminal.At(ValueX + 65, LogRow).ch, ' ');  // the blank before the frame
      },
      Enter + Esc + Down + Enter + Esc + Down + Enter + Esc);
  Then([] {}, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
}

// A stored text longer than the editor takes, accepted unchanged with Enter:
// the check looks at the whole text (its directory exists, so no box comes
// up, where the cut text would name a missing one) and every byte stays.
struct LongValueCase {
  const char* what;
  int item;               // 0 log file, 1 reports, 2 GEcho
  std::string directory;  // made under drive C:
  std::string stored;     // the field's bytes; a full field has no NUL
};

class LongValueTest : public PathScreenTest, public ::testing::WithParamInterface<LongValueCase> {
 protected:
  PathField Field() {
    switch (GetParam().item) {
      case 0:
        return {config().logFilePath, sizeof config().logFilePath};
      case 1:
        return {config().reportsPath, sizeof config().reportsPath};
      default:
        return {config().gechoPath, sizeof config().gechoPath};
    }
  }
};

TEST_P(LongValueTest, AcceptedWithEnterIsKeptWholeAndCheckedWhole) {
  const LongValueCase& c = GetParam();
  fs::create_directories(C(c.directory));
  const PathField field = Field();
  ASSERT_LE(c.stored.size(), field.size);
  std::memcpy(field.text, c.stored.data(), c.stored.size());
  const records::ConfigRecord before = config();
  std::string down;
  for (int i = 0; i < c.item; ++i) down += Down;
  Keys(Enter + down + Enter + Enter);
  Then(
      [&] {
        EXPECT_FALSE(Shows("Try to create?")) << ScreenText();
        EXPECT_EQ(Value(LogRow + c.item), c.stored.substr(0, 65));
      },
      Esc + Esc);
  RunMainMenu();
  EXPECT_TRUE(StagesDone());
  EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LongValueTest,
    ::testing::Values(
        LongValueCase{"log file of 79", 0, "LOGS", "C:\\LOGS\\" + std::string(67, 'X') + ".LOG"},
        LongValueCase{"log file of 66", 0, "LOGS", "C:\\LOGS\\" + std::string(54, 'X') + ".LOG"},
        LongValueCase{"full reports field", 1, std::string(63, 'R'), "C:\\" + std::string(63, 'R')},
        LongValueCase{"full GEcho field", 2, std::string(63, 'G'), "C:\\" + std::string(63, 'G')}),
    [](const ::testing::TestParamInfo<LongValueCase>& info) {
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(ch) ? ch : '_';
      return name;
    });

TEST_F(PathScreenTest, ALongLogFilePathEditedIsCutToWhatTheEditorHeld) {
  fs::create_directories(C("LOGS"));
  const std::string longPath = "C:\\LOGS\\" + std::string(67, 'X') + ".LOG";  // 79 characters
  std::memcpy(config().logFilePath, longPath.data(), longPath.size());
  // Backspace at the end of the 65 characters the editor shows: what the
  // editor holds then is stored.
  Keys(Enter + Enter + "\b" + Enter);
  Then([&] { EXPECT_TRUE(Shows("Try to create? (Y/N)")); }, "n");  // no dot left: a directory
  Then([] {}, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::string(config().logFilePath), longPath.substr(0, 64));
}

}  // namespace
}  // namespace setup::testing
