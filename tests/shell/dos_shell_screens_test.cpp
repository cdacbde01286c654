// Alt-Z from the middle of real screens: a field being edited and an open
// message box come back as they were and carry on.
#include <cstring>

#include "dos_shell_fixture.h"
#include "tests/support/staged_keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/prompt.h"

namespace shell::testing {
namespace {

class DosShellScreensTest : public DosShellTest {
 protected:
  DosShellScreensTest() {
    tk.dosShell = [this](toolkit::Toolkit& t) { DosShell(t, state); };
  }
  void Then(std::function<void()> check, const std::string& keys) {
    staged.Then(std::move(check), keys);
  }

  struct Picture {
    std::vector<platform::Cell> cells;
    int col = 0, row = 0;
    platform::CursorShape shape = platform::CursorShape::Hidden;
    bool operator==(const Picture&) const = default;
  };
  Picture Take() const {
    return {Cells(), terminal.CursorCol(), terminal.CursorRow(), terminal.Cursor()};
  }

  testing_support::StagedKeys staged{terminal};
};

const std::string AltZ{'\0', 0x2C};

TEST_F(DosShellScreensTest, AFieldBeingEditedComesBackAndGoesOn) {
  char buffer[21] = "C:\\MAIL";
  Picture before;
  terminal.PushKeys("X");
  Then([&] { before = Take(); }, AltZ);
  Then(
      [&] {
        EXPECT_EQ(childRuns, 1);
        EXPECT_TRUE(Take() == before);
      },
      "Y\r");
  const std::uint8_t end = toolkit::GetStringXY(
      tk, 10, 5, buffer, 20,
      toolkit::AllowUpper | toolkit::AllowPathChars | toolkit::AllowCursorKeys, 0x21);
  EXPECT_EQ(end, 0x0D);
  EXPECT_STREQ(buffer, "XY");  // the first key typed replaces the text
  EXPECT_NE(before.shape, platform::CursorShape::Hidden);
}

TEST_F(DosShellScreensTest, AMessageBoxComesBackAndTheKeyClosesIt) {
  toolkit::MenuItem lines[2];
  lines[0].kind = toolkit::ItemCentre;
  lines[0].text = "Directory does not exist!";
  toolkit::MenuHeader box;
  box.title = " Error ";
  box.items = lines;
  Picture before;
  Then([&] { before = Take(); }, AltZ);
  // The box takes any key: after the shell it ends with Alt-Z's scan code.
  const std::uint8_t key = toolkit::PromptBox(tk, box, "@");
  EXPECT_EQ(childRuns, 1);
  EXPECT_EQ(key, 0x2C);
  EXPECT_EQ(childScreen, std::string(80 * 25, ' '));
  // The last frame shown is the one the shell put back, the box on it.
  EXPECT_TRUE(Take() == before);
  EXPECT_NE(before.cells, std::vector<platform::Cell>(80 * 25));
}

}  // namespace
}  // namespace shell::testing
