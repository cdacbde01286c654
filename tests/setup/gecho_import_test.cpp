// The GEcho import on the DOS view of a scratch directory: which SETUP.GE
// is opened, what reaches the new record, and when nothing does.
#include "setup/gecho_import.h"

#include <sys/stat.h>

#include <cstring>

#include "records/gecho_setup.h"
#include "setup_fixture.h"

namespace setup::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds the bytes of a SETUP.GE of exactly `size` bytes. What is neither revision, style nor text
// stays zero, so a text shorter than its room ends in a NUL.
Bytes SetupGe(std::uint16_t revision, std::uint8_t style, const std::string& logFile,
              std::size_t size = records::GEchoSetupSize) {
  // Sized for the whole text and its NUL first, even when `size` is smaller, so the copy below
  // stays within the buffer; the final resize then cuts or zero-fills. With `size` four bytes past
  // the text's offset, "C:\LOGS\X.LOG" ends up as "C:\L".
  Bytes bytes(std::max<std::size_t>(size, records::GEchoLogFileOffset + logFile.size() + 1), 0);
  // Low byte first: revision 2 is stored as 2, 0.
  bytes[0] = static_cast<unsigned char>(revision);
  bytes[1] = static_cast<unsigned char>(revision >> 8);
  bytes[records::GEchoLogStyleOffset] = style;
  std::memcpy(bytes.data() + records::GEchoLogFileOffset, logFile.data(), logFile.size());
  bytes.resize(size);
  return bytes;
}

class GEchoImportTest : public SetupTest {
 protected:
  GEchoImportTest() {
    state.workingConfig.recordVersion = records::ConfigVersion;
    state.workingConfig.logFlags = records::OpenedBySetup;
    state.startDirectory = "C:\\STATS\\";
  }
  // Runs the import; returns the box's first line.
  std::string Import() {
    // The stage has to be queued before the import is called: it runs while the box is up, copies
    // the whole screen text, and its blank then answers the box. Callers therefore search the
    // result instead of comparing it.
    std::string box;
    Then([&] { box = ScreenText(); }, " ");
    ImportGEchoSetup(tk, state);
    return box;
  }
  // The live record, not a copy. Imports repeated in a loop write into the same record, so a later
  // case starts with the values the earlier one left.
  records::ConfigRecord& config() { return state.workingConfig; }
};

TEST(GEchoSetupPath, UpperCaseCutAtTheFirstBlank) {
  EXPECT_EQ(GEchoSetupPath("c:\\gecho"), "C:\\GECHO\\SETUP.GE");
  EXPECT_EQ(GEchoSetupPath("C:\\GECHO\\"), "C:\\GECHO\\SETUP.GE");
  EXPECT_EQ(GEchoSetupPath("C:\\GECHO /X"), "C:\\GECHO\\SETUP.GE");
  // An empty value still gets its backslash and so names the root of the current drive.
  EXPECT_EQ(GEchoSetupPath(""), "\\SETUP.GE");
}

TEST_F(GEchoImportTest, FillsTheNewRecordFromSetupGe) {
  fs::create_directories(C("gecho"));
  WriteBytes(C("gecho/setup.ge"), SetupGe(2, 2, "C:\\GECHO\\GECHO.LOG"));
  // The value differs in case from what the test expects back and carries a switch: cut at the
  // blank it becomes C:\GECHO\SETUP.GE, which must find the lower-case gecho/setup.ge on disk.
  env["GE"] = "c:\\gecho /X";
  EXPECT_NE(Import().find("GEcho configuration has been succesfully imported! Please check!"),
            std::string::npos);
  EXPECT_STREQ(config().logFilePath, "C:\\GECHO\\GECHO.LOG");
  EXPECT_STREQ(config().gechoPath, "C:\\GECHO\\");
  EXPECT_STREQ(config().reportsPath, "C:\\STATS\\");
  EXPECT_EQ(config().logFileStyle, 2);
  // Set by the fixture, not by SETUP.GE: the import must leave the mark standing.
  EXPECT_EQ(config().logFlags, records::OpenedBySetup);
  EXPECT_EQ(config().importPreset, 60);
  EXPECT_EQ(config().keepSummaryLog, 0);
}

TEST_F(GEchoImportTest, WithoutAUsableSetupGeNothingIsImported) {
  fs::create_directories(C("empty"));
  fs::create_directories(C("dironly/SETUP.GE"));
  // In order: GE unset, a directory without SETUP.GE, a drive on which this test creates nothing,
  // and a SETUP.GE that is itself a directory.
  const char* const values[] = {nullptr, "C:\\EMPTY", "Q:\\GECHO", "C:\\DIRONLY"};
  for (const char* value : values) {
    env.clear();
    if (value != nullptr) env["GE"] = value;
    const records::ConfigRecord before = config();
    const std::string box = Import();
    EXPECT_NE(
        box.find("GE environment variable not set or invalid, can't pull data from SETUP.GE!"),
        std::string::npos)
        << (value ? value : "unset");
    EXPECT_NE(box.find("You can exit, and correctly SET GE=. Or continue and enter by hand."),
              std::string::npos);
    // Compares the whole record, so a field filled before the import gave up would show too.
    EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0);
  }
}

// A FIFO or a device named SETUP.GE is neither waited on nor read: the
// import says it cannot use it, as for a missing file, and changes nothing.
TEST_F(GEchoImportTest, ASetupGeThatIsNoRegularFileIsNotRead) {
  fs::create_directories(C("fifo"));
  // Nothing ever opens the writing end, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(C("fifo/SETUP.GE").c_str(), 0666), 0);
  fs::create_directories(C("device"));
  // Reached through a link, and without an end: reading it up to end of file would never finish.
  fs::create_symlink("/dev/zero", C("device/SETUP.GE"));
  for (const char* value : {"C:\\FIFO", "C:\\DEVICE"}) {
    env["GE"] = value;
    const records::ConfigRecord before = config();
    EXPECT_NE(
        Import().find("GE environment variable not set or invalid, can't pull data from SETUP.GE!"),
        std::string::npos)
        << value;
    EXPECT_EQ(std::memcmp(&before, &config(), sizeof before), 0) << value;
  }
  EXPECT_EQ(fs::status(C("fifo/SETUP.GE")).type(), fs::file_type::fifo);
}

TEST_F(GEchoImportTest, ShortAndLongFilesAndTextsAreReadWithinBounds) {
  fs::create_directories(C("gecho"));
  // The text may have 79 characters: "C:\" and 76 letters just fit, 80 letters are dropped whole.
  // The end of the file ends a text as a NUL does, which is why the cut file still yields "C:\L".
  const struct {
    const char* what;
    Bytes file;
    std::string logFile;
  } cases[] = {
      {"one byte short", SetupGe(2, 1, "C:\\LOG"), "C:\\LOG"},
      {"cut inside the text", SetupGe(2, 1, "C:\\LOGS\\X.LOG", records::GEchoLogFileOffset + 4),
       "C:\\L"},
      {"79 characters", SetupGe(2, 1, "C:\\" + std::string(76, 'A')),
       "C:\\" + std::string(76, 'A')},
      {"80 characters: left out, not cut", SetupGe(2, 1, std::string(80, 'A')), ""},
      {"no NUL up to the end",
       SetupGe(2, 1, std::string(records::GEchoSetupSize - records::GEchoLogFileOffset, 'A')), ""},
      {"a large file", SetupGe(2, 1, "C:\\BIG.LOG", 1 << 20), "C:\\BIG.LOG"},
  };
  env["GE"] = "C:\\GECHO";
  for (const auto& c : cases) {
    WriteBytes(C("gecho/SETUP.GE"), c.file);
    Import();
    // The 80-character case follows one that filled the field, so its empty result shows that the
    // import clears a text it leaves out.
    EXPECT_EQ(std::string(config().logFilePath), c.logFile) << c.what;
  }
}

TEST_F(GEchoImportTest, AStartDirectoryTheEditorCouldNotHoldIsLeftOut) {
  fs::create_directories(C("gecho"));
  WriteBytes(C("gecho/SETUP.GE"), SetupGe(2, 0, "C:\\G.LOG"));
  env["GE"] = "C:\\GECHO";
  // 3 + 62 + 1 = 66, one more than the 65 characters the field takes.
  state.startDirectory = "C:\\" + std::string(62, 'D') + "\\";  // 66 characters
  Import();
  // One field left out does not stop the others: GEcho's directory is still filled in.
  EXPECT_STREQ(config().reportsPath, "");
  EXPECT_STREQ(config().gechoPath, "C:\\GECHO\\");
}

TEST_F(GEchoImportTest, GEchosDirectoryIsTheRootOrLeftOutWhenTheEditorCouldNotHoldIt) {
  const std::string deep(62, 'G');
  fs::create_directories(C(deep));
  WriteBytes(C("SETUP.GE"), SetupGe(2, 0, "C:\\ROOT.LOG"));
  WriteBytes(C(deep + "/SETUP.GE"), SetupGe(2, 0, "C:\\DEEP.LOG"));
  // GE set to an empty text is not the same as GE unset: it leads to the SETUP.GE in the root. In
  // the last case the file is still opened and its log file taken; only the directory, too long
  // for its field, is left empty.
  const struct {
    std::string ge;
    const char* logFile;
    const char* gechoPath;
  } cases[] = {
      {"", "C:\\ROOT.LOG", "\\"},  // "\\SETUP.GE" on the current drive
      {" /X", "C:\\ROOT.LOG", "\\"},
      {"C:\\" + deep, "C:\\DEEP.LOG", ""},  // 66 characters with the backslash
  };
  for (const auto& c : cases) {
    env["GE"] = c.ge;
    Import();
    EXPECT_STREQ(config().logFilePath, c.logFile) << c.ge;
    EXPECT_STREQ(config().gechoPath, c.gechoPath) << c.ge;
  }
}

TEST_F(GEchoImportTest, TheBoxNamesEveryFieldLeftOut) {
  const std::string deep(62, 'G');
  fs::create_directories(C(deep));
  const struct {
    std::string logFile;
    std::string ge;
    std::string start;
    std::vector<std::string> lines;  // below the box's first line
  } cases[] = {
      {"C:\\G.LOG", "C:\\" + deep.substr(0, 10), "C:\\STATS\\", {}},
      {std::string(80, 'A'),
       "C:\\" + deep,
       "C:\\" + std::string(62, 'D') + "\\",
       {"Log file left empty: longer than 79 characters.",
        "GEcho directory left empty: longer than 65 characters.",
        "Reports directory left empty: longer than 65 characters."}},
      {std::string(80, 'A'),
       "C:\\" + deep.substr(0, 10),
       "C:\\STATS\\",
       {"Log file left empty: longer than 79 characters."}},
      {"C:\\G.LOG",
       "C:\\" + deep.substr(0, 10),
       "",
       {"Reports directory left empty: the start directory has no DOS name."}},
  };
  fs::create_directories(C(deep.substr(0, 10)));
  for (const auto& c : cases) {
    // The same file goes into both directories, so each case finds its own log file text whichever
    // of the two its GE names.
    WriteBytes(C(deep + "/SETUP.GE"), SetupGe(2, 0, c.logFile));
    WriteBytes(C(deep.substr(0, 10) + "/SETUP.GE"), SetupGe(2, 0, c.logFile));
    env["GE"] = c.ge;
    // An empty start is what StartDirectoryText returns for a directory outside the mapped drives.
    state.startDirectory = c.start;
    const std::string box = Import();
    EXPECT_NE(box.find("GEcho configuration has been succesfully imported! Please check!"),
              std::string::npos);
    for (const std::string& line : c.lines) EXPECT_NE(box.find(line), std::string::npos) << line;
    // A case without lines checks the opposite: no field may be reported as left empty.
    if (c.lines.empty()) {
      EXPECT_EQ(box.find("left empty"), std::string::npos) << c.ge;
    }
  }
}

TEST_F(GEchoImportTest, TheStartDirectoryInItsDosForm) {
  platform::DosView view("C=" + C().string(), C().string());
  fs::create_directories(C("stats/deep"));
  EXPECT_EQ(StartDirectoryText(view, C("stats/deep").string()), "C:\\STATS\\DEEP\\");
  // The root already ends in a backslash and must not get a second one.
  EXPECT_EQ(StartDirectoryText(view, C().string()), "C:\\");
  EXPECT_EQ(StartDirectoryText(view, "/nowhere-mapped"), "");
  // 3 + 70 + 1 = 74 characters, past the 65 the import accepts.
  const std::string deep = std::string(70, 'x');
  fs::create_directories(C(deep));
  // Whole: the import leaves a text the editor cannot hold out, and says so.
  EXPECT_EQ(StartDirectoryText(view, C(deep).string()), "C:\\" + std::string(70, 'X') + "\\");
}

TEST_F(GEchoImportTest, ARevisionOtherThanTwoEndsTheProgram) {
  fs::create_directories(C("gecho"));
  env["GE"] = "C:\\GECHO";
  // One revision on either side of the accepted 2.
  for (std::uint16_t revision : {1, 3}) {
    WriteBytes(C("gecho/SETUP.GE"), SetupGe(revision, 0, ""));
    // EXPECT_EXIT runs the import in a child process, so its exit does not end the test run; the
    // empty pattern accepts whatever it prints to stderr.
    EXPECT_EXIT(ImportGEchoSetup(tk, state), ::testing::ExitedWithCode(1), "");
  }
  // An empty file holds no revision at all. It ends the program as a wrong revision does, unlike a
  // missing SETUP.GE, which only brings up the box.
  WriteBytes(C("gecho/SETUP.GE"), Bytes{});
  EXPECT_EXIT(ImportGEchoSetup(tk, state), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace setup::testing
