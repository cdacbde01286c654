// The Paths screen reached through the main menu: editing, checking,
// creating and refusing, and stored texts longer than the editor takes.
#include <cstring>
#include <fstream>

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

TEST_F(PathScreenTest, ALongLogFilePathAcceptedWithEnterIsCutToWhatTheEditorHeld) {
  fs::create_directories(C("LOGS"));
  const std::string longPath = "C:\\LOGS\\" + std::string(71, 'X');  // 79 characters
  std::memcpy(config().logFilePath, longPath.data(), longPath.size());
  Keys(Enter + Enter + Enter);
  Then([&] { EXPECT_TRUE(Shows("Try to create? (Y/N)")); }, "n");  // no dot left: a directory
  Then([] {}, Esc + Esc);
  RunMainMenu();
  EXPECT_EQ(std::string(config().logFilePath), longPath.substr(0, 65));
}

}  // namespace
}  // namespace setup::testing
