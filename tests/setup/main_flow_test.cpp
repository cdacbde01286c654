// The main flow on a virtual terminal: what the user's screen looks like
// afterwards, where the cursor ends, which palette is in use, and the
// VARN.CFG bytes each ending leaves behind.
#include "setup/main_flow.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cstring>

#include "setup_fixture.h"

namespace setup::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Tests stage their input first and then call Run. Keys queues plain keys, while Then queues a
// check, made when the program next asks for input, together with the keys that answer it.
class MainFlowTest : public SetupTest {
 protected:
  explicit MainFlowTest(bool monochrome = false) : SetupTest(monochrome) {}

  // A user's screen: a distinct character in every row.
  void FillUserScreen() {
    for (int y = 1; y <= 25; ++y)
      tk.screen.PutStringXY(1, y, 0x07, ("user row " + std::to_string(y)).c_str());
  }
  // The palette is chosen before RunSetup draws anything. state.directory points at a local, so it
  // is valid only during this call, and the next Run sets it anew. Checks read the terminal rather
  // than tk.screen, hence the final Present.
  int Run() {
    ChoosePalette(tk, state);
    records::ProgramDirectory directory(".");
    state.directory = &directory;
    records::ConfigFile file(directory);
    const int code = RunSetup(tk, state, file);
    tk.screen.Present();
    return code;
  }
  fs::path Cfg() const { return C("VARN.CFG"); }

  // Byte i holds (i * 13 + 1) mod 256, so neighbouring bytes differ and a write at a wrong offset
  // shows up when whole files are compared.
  static Bytes ValidConfig(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 13 + 1);
    bytes[0] = records::ConfigVersion;
    bytes[90] = bytes[170] = bytes[236] = 0;
    // Keep SUMMARY.LOG starts switched off, so a single Enter on it makes it 1.
    bytes[368] = 0;
    bytes[369] = 0;
    return bytes;
  }
};

TEST_F(MainFlowTest, EscAtTheFirstRunGivesBackTheScreenBelowTheHeader) {
  FillUserScreen();
  tk.screen.SetCursorXY(5, 2);
  Then(
      [&] {
        EXPECT_EQ(terminal.Text(3, 2, 32), "VARN Setup 1.10 \xFA POSIX edition.");
        EXPECT_EQ(terminal.Text(3, 3, 20), "Configuration of the");
        EXPECT_EQ(terminal.At(1, 24).ch, 0xC4);
        // The BgCharacter slot of the palette holds the character that fills the backdrop, not a
        // colour, so Attr is compared with ch here.
        EXPECT_EQ(terminal.At(40, 6).ch, tk.Attr(toolkit::BgCharacter));
        EXPECT_TRUE(Shows("VARN.CFG not found!"));
      },
      Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(Cfg()));
  EXPECT_EQ(terminal.At(1, 1).ch, 0xD5);  // the header box stays
  for (int y = 5; y <= 25; ++y) EXPECT_EQ(terminal.Text(1, y, 12).substr(0, 9), "user row ") << y;
  EXPECT_EQ(terminal.CursorCol(), 5);
  // The cursor was on row 2, under the header, and is brought down to row 7; its column is kept.
  EXPECT_EQ(terminal.CursorRow(), 7);
  EXPECT_EQ(terminal.Cursor(), platform::CursorShape::Underline);
  EXPECT_TRUE(terminal.Blink());
}

TEST_F(MainFlowTest, TheCursorRowIsKeptBetweenSevenAndTheSeparator) {
  // One row above the range, one inside it and one below it.
  const struct { int from, to; } rows[] = {{1, 7}, {12, 12}, {25, 24}};
  for (const auto& row : rows) {
    tk.screen.SetCursorXY(3, row.from);
    Then([] {}, Esc);
    // Esc at the first question creates no file, so each turn starts from the same first run.
    Run();
    EXPECT_EQ(terminal.CursorRow(), row.to) << row.from;
  }
}

TEST_F(MainFlowTest, AStoredPaletteIsInUseOnAColourScreen) {
  Bytes file = ValidConfig(512);
  // A distinct attribute for every role shows which role each cell is in.
  for (int role = 0; role < toolkit::ColorRoleCount; ++role) file[372 + role] = 0x40 + role;
  // Role 0 is the background character, so its byte must be something recognisable on screen
  // instead of an attribute.
  file[372] = '#';
  WriteBytes(Cfg(), file);
  const auto attr = [](toolkit::ColorRole role) { return 0x40 + role; };
  Then(
      [&] {
        EXPECT_EQ(AttrAt(1, 1), attr(toolkit::HeaderFrame));
        EXPECT_EQ(AttrAt(80, 4), attr(toolkit::HeaderFrame));
        EXPECT_EQ(AttrAt(1, 3), attr(toolkit::HeaderFrame));
        EXPECT_EQ(AttrAt(3, 2), attr(toolkit::HeaderText));
        EXPECT_EQ(AttrAt(79, 3), attr(toolkit::HeaderText));  // the blank inside
        EXPECT_EQ(AttrAt(40, 6), attr(toolkit::Background));
        EXPECT_EQ(terminal.At(40, 6).ch, '#');
        EXPECT_EQ(AttrAt(1, 23), attr(toolkit::Background));
        EXPECT_EQ(AttrAt(80, 24), attr(toolkit::BottomLine));
      },
      Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FileBytes(Cfg()), file);  // nothing asked, nothing written
}

TEST_F(MainFlowTest, SavingWritesTheFirst512BytesOnly) {
  // The 188 bytes after the first 512 must come through a save unchanged, and the file must keep
  // its length.
  const Bytes file = ValidConfig(700);
  WriteBytes(Cfg(), file);
  // Options, Log level twice and Log file style once, then leave and save.
  Keys(Down + Enter + Down + Enter + Enter + Down + Enter + Esc + Esc);
  Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")); }, "y");
  EXPECT_EQ(Run(), 0);
  Bytes expected = file;
  // Two steps of Log level cancel out, so the flags byte goes from 0 to just the mark that Setup
  // opened the file.
  expected[369] = records::OpenedBySetup;
  // The pattern puts 371 * 13 + 1 = 4824, that is 216, in this byte. One step gives 217, which is
  // above 3, so the style becomes 0.
  expected[371] = static_cast<unsigned char>(file[371] + 1 > 3 ? 0 : file[371] + 1);
  EXPECT_EQ(FileBytes(Cfg()), expected);
}

TEST_F(MainFlowTest, EscAtTheSaveQuestionKeepsTheChangesUntilNo) {
  const Bytes file = ValidConfig(512);
  WriteBytes(Cfg(), file);
  Keys(Down + Enter + Enter + Esc + Esc);
  // Esc at the save question returns to the menu without deciding anything; the next Esc there
  // brings the question up again.
  Then([] {}, Esc);
  Then([&] { EXPECT_EQ(state.workingConfig.keepSummaryLog, 1); }, Esc);
  Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")); }, "N");
  EXPECT_EQ(Run(), 0);
  // Not even the OpenedBySetup mark may reach the file when the answer is N.
  EXPECT_EQ(FileBytes(Cfg()), file);
}

TEST_F(MainFlowTest, AFileThatAppearsBeforeSpaceIsNeverTruncated) {
  // The file is written while the first-run question is already on screen, after the program found
  // none, so creating it has to fail instead of overwriting.
  Then([&] { WriteBytes(Cfg(), Bytes{1, 2, 3}); }, " ");
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1), "VARN.CFG: File exists");
  // EXPECT_EXIT calls Run in a child process. The child used up the staged step, but the parent's
  // copy is still queued; the file on disk is shared by both.
  staged.RanInChild();
  EXPECT_EQ(FileBytes(Cfg()), (Bytes{1, 2, 3}));
}

TEST(ConfigFileTest, HoldsAnExclusiveLockThatKeepsASharedOneOut) {
  ScratchDir dir;
  WriteBytes(dir.path() / "varn.cfg", Bytes(512, 4));
  records::ProgramDirectory directory(dir.path().string());
  records::ConfigFile file(directory);
  ASSERT_EQ(file.Open(), 0);
  EXPECT_EQ(file.path(), (dir.path() / "varn.cfg").string());  // any spelling is used
  // flock locks belong to an open file description, so a separate open conflicts with the first
  // one even inside the same process.
  const int other = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
  records::ConfigFile second(directory);
  // Open reports a held lock at once instead of waiting for it.
  EXPECT_EQ(second.Open(), EWOULDBLOCK);
  file.Close();
  EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
  ::close(other);
}

// A new file made by this run goes again when the user answers N, wherever
// the working directory has moved meanwhile, and only if its name still
// names that file.
TEST(ConfigFileTest, RemovesOnlyTheFileItCreatedWhereverTheRunHasMoved) {
  ScratchDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  records::ProgramDirectory directory(".");
  records::ConfigFile made(directory);
  ASSERT_EQ(made.Create(), 0);
  // The directory was given as ".", which would now mean the root if it were looked up again at
  // removal.
  fs::current_path("/");
  made.Remove();
  EXPECT_FALSE(fs::exists(dir.path() / "VARN.CFG"));

  fs::current_path(dir.path());
  records::ConfigFile replaced(directory);
  ASSERT_EQ(replaced.Create(), 0);
  WriteBytes(dir.path() / "other", Bytes{7});
  // The rename puts a different file under the same name, so the name alone can't tell Remove
  // whether the file is its own.
  fs::rename(dir.path() / "other", dir.path() / "VARN.CFG");  // another program's file now
  replaced.Remove();
  EXPECT_EQ(FileBytes(dir.path() / "VARN.CFG"), Bytes{7});
  // The working directory belongs to the whole process, so later tests need it put back.
  fs::current_path(before);
}

}  // namespace

class MonochromeFlowTest : public MainFlowTest {
 protected:
  MonochromeFlowTest() : MainFlowTest(true) {}
};

TEST_F(MonochromeFlowTest, TheStoredPaletteIsIgnoredAndANewFileGetsTheMonoPalette) {
  // Space at the first-run question creates the file; the notice about GE follows before the menu
  // appears.
  Then([] {}, " ");
  Then([&] { EXPECT_TRUE(Shows("GE environment variable not set")); }, Enter);
  Then(
      [&] {
        EXPECT_EQ(AttrAt(35, 13), tk.Attr(toolkit::WindowDisabled));  // "Setup colors"
        EXPECT_EQ(state.menus.mainItems[SetupColoursIndex].enabled, 0);
      },
      Esc);
  // Y keeps the newly made file, so its bytes can be read after the run.
  Then([] {}, "Y");
  EXPECT_EQ(Run(), 0);
  const Bytes bytes = FileBytes(Cfg());
  // This has to stop the test on a mismatch, because the comparison below reads from offset 372
  // onwards.
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_TRUE(std::equal(toolkit::DefaultMonoPalette.begin(), toolkit::DefaultMonoPalette.end(),
                         bytes.begin() + 372));
}

}  // namespace setup::testing
