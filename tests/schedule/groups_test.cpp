// The Groups window: names from SETUP.GE, marks, the cursor orders and the
// keys that toggle groups.
#include "schedule/groups.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_view.h"
#include "records/file_io.h"
#include "records/gecho_setup.h"
#include "schedule/group_names.h"
#include "schedule/percent_vars.h"
#include "schedule_fixture.h"

namespace schedule::testing {
namespace {

using toolkit::WindowSelected;
using toolkit::WindowText;

// Keys from the list to the Groups window: Enter edits the shown entry, two Downs pass Name and
// Type to reach Groups, and Enter opens it. They count on the cursor starting at the first field.
std::string OpenGroups() { return Enter + Down + Down + Enter; }

// A SETUP.GE of `size` bytes whose group names are "Group A" and so on.
Bytes SetupGe(std::size_t size) {
  // The image is built at full size so that each name has room whatever `size` is; the resize at
  // the end then cuts it, even in the middle of a name.
  Bytes bytes(records::GEchoSetupSize, 0);
  bytes[0] = 2;
  for (int g = 0; g < 26; ++g) {
    std::string name = std::string("Group ") + static_cast<char>('A' + g);
    // Name slots are 21 bytes wide from offset 3101, so B starts at 3122. The zeros already there
    // end each 7-letter name.
    std::copy(name.begin(), name.end(), bytes.begin() + 3101 + 21 * g);
  }
  bytes.resize(size);
  return bytes;
}

// The 27 groups stand in two columns, 0 to 13 on the left and 14 to 26 on the right. Column order
// is plain counting with a wrap. Row order takes the left cell, the right cell, then the next row:
// 0, 14, 1. It ends 12, 26, 13, 0, because N's row has no right cell.
TEST(GroupOrders, WrapAroundInColumnAndRowOrder) {
  // A = 0, N = 13, O = 14, Z = 25, ? = 26.
  const struct {
    int (*move)(int);
    int from, to;
  } cases[] = {
      {NextInColumnOrder, 13, 14},  {NextInColumnOrder, 26, 0},  {PreviousInColumnOrder, 0, 26},
      {NextInRowOrder, 0, 14},      {NextInRowOrder, 14, 1},     {NextInRowOrder, 12, 26},
      {NextInRowOrder, 26, 13},     {NextInRowOrder, 13, 0},     {PreviousInRowOrder, 0, 13},
      {PreviousInRowOrder, 13, 26}, {PreviousInRowOrder, 14, 0}, {PreviousInRowOrder, 1, 14},
  };
  for (const auto& c : cases) EXPECT_EQ(c.move(c.from), c.to) << c.from;
}

// Pins the edge cases: an unset variable expands to nothing, a value is cut at its first blank (SP
// gives "C:\A"), and a reference without its closing percent sign still expands when the text
// ends.
TEST(ExpandPercentVars, ReplacesReferences) {
  std::map<std::string, std::string> env = {{"GE", "D:\\GECHO"}, {"SP", "C:\\A B"}, {"X", "x"}};
  EnvironmentLookup lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"%GE%\\", "D:\\GECHO\\"},
      {"D:\\GECHO\\", "D:\\GECHO\\"},
      {"%NONE%\\", "\\"},
      {"A%X%B%X%C", "AxBxC"},
      {"%SP%\\", "C:\\A\\"},
      {"C:\\%GE", "C:\\D:\\GECHO"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string path = c.in;
    ExpandPercentVars(path, lookup);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

// SETUP.GE's bytes read as VARNCFG reads the file.
records::GEchoSetup ReadSetupGe(const Bytes& bytes) {
  records::GEchoSetup setup;
  // A file in memory needs no scratch directory, so plain TESTs outside the fixture can use this
  // helper.
  const int fd = memfd_create("setup.ge", MFD_CLOEXEC);
  EXPECT_EQ(0, records::WriteAll(fd, bytes.data(), bytes.size()));
  // Writing left the offset at the end; without the rewind the reader would start there and find
  // no bytes.
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(0, records::ReadGEchoSetup(fd, setup));
  close(fd);
  return setup;
}

TEST(CopyGroupNames, ShortFileLeavesMissingNamesEmpty) {
  GroupNameTable names{};
  Bytes setup = SetupGe(3101 + 21 * 2 + 3);  // A, B, and "Gro" of C
  // The helper expects the read to succeed although the file is short, so a truncated SETUP.GE
  // still gives the names it holds.
  CopyGroupNames(ReadSetupGe(setup), names);
  EXPECT_STREQ(names[1].data(), "Group B");
  EXPECT_STREQ(names[2].data(), "Gro");
  EXPECT_STREQ(names[3].data(), "");
  // A name filling its 21 bytes is cut at 20 characters.
  setup = SetupGe(records::GEchoSetupSize);
  std::fill(setup.begin() + 3101, setup.begin() + 3101 + 21, 'N');
  CopyGroupNames(ReadSetupGe(setup), names);
  EXPECT_EQ(std::string(names[0].data()), std::string(20, 'N'));
}

TEST_F(ScheduleTest, GroupsWindowShowsNamesAndMarks) {
  std::filesystem::create_directory(Path("gecho"));
  PutFile("gecho/setup.ge", SetupGe(records::GEchoSetupSize));
  env["GE"] = Path("GECHO");  // found ignoring case through the DOS view
  std::strcpy(config.gechoPath, "%GE%/");
  // The state keeps only the address of this view, so it has to outlive the Run below.
  platform::DosView view("", dir);
  state.dosView = &view;
  ScheduleRecord r = records::DefaultScheduleRecord;
  r.groupSet = 0x04000002;  // B and ?
  PutSchedule({r});
  Then(
      [&] {
        EXPECT_EQ(Text(44, 5, 20), " Groups to include \xB8");
        EXPECT_EQ(Text(14, 6, 10), "A  Group A");
        EXPECT_EQ(Text(14, 7, 10), "B \xFEGroup B");
        EXPECT_EQ(Text(14, 19, 10), "N  Group N");
        EXPECT_EQ(Text(39, 6, 10), "O  Group O");
        EXPECT_EQ(Text(39, 17, 10), "Z  Group Z");
        // The literal is split because 'A' is a hex digit: joined, the escape would swallow it and
        // no longer be the single mark character 0xFE.
        EXPECT_EQ(Text(39, 18, 22),
                  "? \xFE"
                  "Autorequested areas");
        EXPECT_EQ(AttrAt(14, 7), Role(WindowText));
        EXPECT_EQ(AttrAt(16, 7), Role(toolkit::WindowKey));
        EXPECT_EQ(AttrAt(17, 7), Role(toolkit::WindowData));
        // The cursor bar covers columns 13 to 15 and stops before the mark in column 16, which
        // keeps its own colour.
        EXPECT_EQ(AttrAt(13, 6), Role(WindowSelected));
        EXPECT_EQ(AttrAt(15, 6), Role(WindowSelected));
        EXPECT_EQ(AttrAt(16, 6), Role(toolkit::WindowKey));
        EXPECT_EQ(terminal.Row(25).substr(0, 44), "Use '+' to select all, '-' to deselect all. ");
      },
      Left);
  // Left from A steps back in row order, 0 to 13, which lights N on row 19; Right then returns to
  // A.
  Then([&] { EXPECT_EQ(AttrAt(13, 19), Role(WindowSelected)); }, Right);
  Then([&] { EXPECT_EQ(AttrAt(13, 6), Role(WindowSelected)); }, Up);
  // Up from A wraps in column order to index 26, the ? at the foot of the right column, and Down
  // wraps back.
  Then([&] { EXPECT_EQ(AttrAt(38, 18), Role(WindowSelected)); }, Down);
  // End goes to N, the foot of the cursor's column, and Enter toggles it, so the stored B and ?
  // become "BN?" in the next check.
  Then([&] { EXPECT_EQ(AttrAt(13, 6), Role(WindowSelected)); }, End + Enter + Esc);
  Then([&] { EXPECT_EQ(Value(5), "BN?"); }, F10 + Esc);
  Run(OpenGroups());
  EXPECT_TRUE(state.groupNamesLoaded);
}

TEST_F(ScheduleTest, GroupKeysToggleClearAndSetAll) {
  PutSchedule({records::DefaultScheduleRecord});
  // Each case starts with '-' because the default record includes all 27 groups. Letters work in
  // either case. '[' follows 'Z' in ASCII, so it counts as index 26 and toggles ?, as '?' itself
  // does. The digit 1 changes nothing.
  const struct {
    std::string keys;
    std::uint32_t set;
    const char* shown;
  } cases[] = {
      {"-A?", 0x04000001, "A?"},
      {"-b[", 0x04000002, "B?"},
      {"-+", 0x07FFFFFF, "ABCDEFGHIJKLMNOPQRSTUVWXYZ?"},
      {"--" + Down + "\r1", 0x00000002, "B"},
      {"-" + Down + Times(25, Down) + "\r", 0x04000000, "?"},
  };
  for (const auto& c : cases) {
    // With the flag false and the path empty, the message would open and take a key meant for the
    // window.
    state.groupNamesLoaded = true;  // names are not the point here
    // F9 drops the edit, so the next case starts from the same full set.
    Then([&] { EXPECT_EQ(Value(5), c.shown) << c.keys; }, F9 + Esc);
    Run(OpenGroups() + c.keys + Esc);
  }
  // Groups toggled in the window reach the list only when stored.
  EXPECT_EQ(state.list.records[0].groupSet, 0x07FFFFFFu);
  // The first case again, ended with F10 in place of F9: bits 0 and 26 now reach the record.
  Run(OpenGroups() + "-A?" + Esc + F10 + Esc);
  EXPECT_EQ(state.list.records[0].groupSet, 0x04000001u);
}

TEST_F(ScheduleTest, MissingGroupNamesAreReported) {
  PutSchedule({records::DefaultScheduleRecord});
  auto message = [&] {
    EXPECT_EQ(Text(17, 13, 48), "Can't show groupnames.. Is the GEcho path valid?");
  };
  // An empty path: the message comes on every visit.
  for (int visit = 0; visit < 2; ++visit) {
    // This check runs when the opening keys are used up and the message is waiting; its space
    // closes the message, and the next stage sees the window with blank names.
    Then(message, " ");
    Then([&] { EXPECT_EQ(Text(14, 6, 10), "A \xFE       "); }, Esc + F9 + Esc);
    Run(OpenGroups());
    // The flag stays false with an empty path, which is why the second visit reports again.
    EXPECT_FALSE(state.groupNamesLoaded);
  }
  // A wrong path: once per run.
  std::strcpy(config.gechoPath, "/nowhere/");
  Then(message, " ");
  Then([&] { EXPECT_EQ(Text(39, 18, 4), "? \xFE "); }, Esc + F9 + Esc);
  Run(OpenGroups());
  // No stage is queued for this visit: a message would take the Esc meant for the window and upset
  // the keys after it.
  Run(OpenGroups() + Esc + F9 + Esc);
  EXPECT_TRUE(state.groupNamesLoaded);
}

TEST_F(ScheduleTest, SetupThatCannotBeReadIsReportedLikeAMissingOne) {
  PutSchedule({records::DefaultScheduleRecord});
  std::filesystem::create_directories(Path("gecho/SETUP.GE"));  // opens, but reads nothing
  std::snprintf(config.gechoPath, sizeof config.gechoPath, "%s/gecho/", dir.c_str());
  Then([&] { EXPECT_EQ(Text(17, 13, 48), "Can't show groupnames.. Is the GEcho path valid?"); },
       " ");
  // The 19 blanks span the width of "Autorequested areas", so that name is left out too when the
  // read fails.
  Then([&] { EXPECT_EQ(Text(39, 18, 22), "? \xFE" + std::string(19, ' ')); }, Esc + F9 + Esc);
  Run(OpenGroups());
  EXPECT_TRUE(state.groupNamesLoaded);
}

// A FIFO would block the open, a device would feed anything: neither is
// read, and the message is the one for a SETUP.GE that cannot be opened.
TEST_F(ScheduleTest, ASetupGeThatIsNoRegularFileIsReportedLikeAMissingOne) {
  PutSchedule({records::DefaultScheduleRecord});
  std::filesystem::create_directories(Path("fifo"));
  // An ASSERT, since without the FIFO the first pass would only test a missing file and still
  // succeed.
  ASSERT_EQ(::mkfifo(Path("fifo/SETUP.GE").c_str(), 0666), 0);
  std::filesystem::create_directories(Path("device"));
  std::filesystem::create_symlink("/dev/zero", Path("device/SETUP.GE"));
  for (const char* below : {"fifo", "device"}) {
    SCOPED_TRACE(below);
    // A failed try sets the flag, so without this reset the second pass would neither look at the
    // device nor show the message.
    state.groupNamesLoaded = false;
    std::snprintf(config.gechoPath, sizeof config.gechoPath, "%s/%s/", dir.c_str(), below);
    Then([&] { EXPECT_EQ(Text(17, 13, 48), "Can't show groupnames.. Is the GEcho path valid?"); },
         " ");
    Then([&] { EXPECT_EQ(Text(39, 18, 22), "? \xFE" + std::string(19, ' ')); }, Esc + F9 + Esc);
    Run(OpenGroups());
  }
}

}  // namespace
}  // namespace schedule::testing
