// The Options screen: the value texts, their positions and the steps.
#include <cstring>

#include "setup_fixture.h"
#include "toolkit/menu.h"

namespace setup::testing {
namespace {

// On 80 x 25 the Options window lies at column 25, row 10; values at column 45.
constexpr int ValueX = 45;

// These tests run the main menu directly on state, without RunSetup, so there is no file and no
// save question. Changes are read back from the working record.
class OptionsTest : public SetupTest {
 protected:
  // Opens Options from the main menu, goes to `item`, presses Enter
  // `presses` times, and returns the value text shown then.
  std::string Step(int item, int presses, int width) {
    std::string shown;
    // The first Down and Enter open Options, the second item of the main menu. The counts rely on
    // the bar starting at the first item in both menus on every run.
    Keys(Down + Enter + Times(item, Down) + Times(presses, Enter));
    // The text is read before the two Escs, which close Options and then the main menu. Item 0 is
    // on row 12, so item 2 is read from row 14.
    Then([&] { shown = terminal.Text(ValueX, 12 + item, width); }, Esc + Esc);
    toolkit::RunMenu(tk, state.menus.mainMenu);
    return shown;
  }
  records::ConfigRecord& config() { return state.workingConfig; }
};

TEST_F(OptionsTest, ShowsTheValuesOfTheRecord) {
  // A value other than 0 or 1 shows that anything stored here besides 0 may read as Yes.
  config().keepSummaryLog = 2;
  // The extra flag checks that Verbose is found by its own bit and not by comparing the whole
  // byte.
  config().logFlags = records::OpenedBySetup | records::VerboseLog;
  config().logFileStyle = 3;
  Keys(Down + Enter);
  Then(
      [&] {
        EXPECT_EQ(terminal.Text(27, 12, 16), "Keep SUMMARY.LOG");
        EXPECT_EQ(terminal.Text(ValueX, 12, 4), "Yes ");
        EXPECT_EQ(terminal.Text(ValueX, 13, 7), "Verbose");
        EXPECT_EQ(terminal.Text(ValueX, 14, 9), "D'Bridge ");
        EXPECT_EQ(AttrAt(ValueX, 14), tk.Attr(toolkit::WindowData));
        EXPECT_EQ(terminal.Text(47, 10, 9), " Options ");
      },
      Esc + Esc);
  toolkit::RunMenu(tk, state.menus.mainMenu);
}

TEST_F(OptionsTest, EnterStepsEachOption) {
  // Each case gives the record before, the item and number of presses, then the text and the
  // record after. For example, 0xFD lacks only bit 0x02: one press on Log level gives 0xFF, a
  // second gives 0xFD again.
  const struct {
    const char* what;
    std::uint8_t keep, flags, style;
    int item, presses;
    const char* text;
    std::uint8_t keepAfter, flagsAfter, styleAfter;
  } cases[] = {
      {"switch SUMMARY.LOG on", 0, 1, 0, 0, 1, "Yes ", 1, 1, 0},  // "Yes" over "No "
      {"switch SUMMARY.LOG off from 5", 5, 1, 0, 0, 1, "No  ", 0, 1, 0},
      {"verbose", 0, 0x01, 0, 1, 1, "Verbose", 0, 0x03, 0},
      {"verbose, other bits kept", 0, 0xFD, 0, 1, 1, "Verbose", 0, 0xFF, 0},
      {"twice comes back", 0, 0xFD, 0, 1, 2, "Normal ", 0, 0xFD, 0},
      {"normal", 0, 0xFF, 0, 1, 1, "Normal ", 0, 0xFD, 0},
      {"FrontDoor to Binkley", 0, 1, 0, 2, 1, "Binkley  ", 0, 1, 1},
      {"to QuickBBS", 0, 1, 0, 2, 2, "QuickBBS ", 0, 1, 2},
      {"four steps come round", 0, 1, 0, 2, 4, "FrontDoor", 0, 1, 0},
      {"an unknown style steps to FrontDoor", 0, 1, 7, 2, 1, "FrontDoor", 0, 1, 0},
  };
  for (const auto& c : cases) {
    // All three fields are set on every turn, since the case before has left its own results in
    // the record.
    config().keepSummaryLog = c.keep;
    config().logFlags = c.flags;
    config().logFileStyle = c.style;
    // The width comes from the expected text, trailing blanks included, so "No  " also proves that
    // no letter of a longer "Yes" is left behind.
    EXPECT_EQ(Step(c.item, c.presses, static_cast<int>(std::strlen(c.text))), c.text) << c.what;
    // Checking all three fields catches a step that changes a neighbouring option.
    EXPECT_EQ(config().keepSummaryLog, c.keepAfter) << c.what;
    EXPECT_EQ(config().logFlags, c.flagsAfter) << c.what;
    EXPECT_EQ(config().logFileStyle, c.styleAfter) << c.what;
  }
}

TEST_F(OptionsTest, AStyleAboveDBridgeShowsNoName) {
  config().logFileStyle = 7;
  // No presses, so the stored 7 is only displayed: nine blanks, the width of "FrontDoor", and no
  // name.
  EXPECT_EQ(Step(2, 0, 9), "         ");
}

TEST_F(OptionsTest, TheMainMenuShowsInactiveWhileASubMenuIsOpen) {
  const struct {
    const char* name;
    int index;
    bool mainMenuVisible;  // the Information window covers it whole
  } entries[] = {{"Paths", 0, true}, {"Options", 1, true}, {"Information", 4, false}};
  for (const auto& entry : entries) {
    Keys(Times(entry.index, Down) + Enter);
    Then(
        [&] {
          // Its title, at the right end of its top line.
          EXPECT_TRUE(Shows(std::string("\xCD ") + entry.name + " \xB8")) << entry.name;
          // The cells checked below lie under the Information window, so they say nothing about
          // the main menu there.
          if (!entry.mainMenuVisible) return;
          EXPECT_EQ(AttrAt(33, 8), tk.Attr(toolkit::WindowLine)) << entry.name;
          EXPECT_EQ(terminal.Text(42, 8, 6), std::string(6, '\xCD')) << entry.name;  // no title
        },
        Esc);
    // The first Esc closed the sub-menu, so the main menu must have its active frame and title
    // back; the Esc sent here ends RunMenu.
    Then(
        [&] {
          EXPECT_EQ(AttrAt(33, 8), tk.Attr(toolkit::WindowFrame)) << entry.name;
          EXPECT_EQ(terminal.Text(42, 8, 6), " Main ") << entry.name;
          EXPECT_EQ(AttrAt(43, 8), tk.Attr(toolkit::WindowTitle)) << entry.name;
        },
        Esc);
    toolkit::RunMenu(tk, state.menus.mainMenu);
  }
}

}  // namespace
}  // namespace setup::testing
