/*
 * Runs menus from tables of items and checks their size and place, their colours, the bar's moves
 * and the handler calls. RunMenu fills in a table's zero geometry, makes the draw calls, then
 * reads keys until Esc or Enter on an exit entry; Enter on another entry calls its handler, if it
 * has one, and the menu goes on. With nothing selectable, one byte ends it. A table ends at an
 * empty item. The window is gone when RunMenu returns, so tests take their snapshots in
 * onExhausted, which runs when the scripted keys are used up and returns the next one.
 */
#include "toolkit/menu.h"

#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

// What the handlers were called with, in order.
struct CallLog {
  struct Call {
    std::uint8_t action, index;
    // The length of the longest enabled text: 12 while "Setup colors" is on, 11 from "Information"
    // while it is off.
    int labelWidth;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  std::size_t keysPendingAtFirstDraw = 0;
};

int Record(Toolkit& tk, CallLog& log, MenuHeader*, std::uint8_t action, std::uint8_t index,
           int labelWidth) {
  if (log.calls.empty())
    log.keysPendingAtFirstDraw = static_cast<platform::VirtualTerminal&>(tk.terminal).PendingKeys();
  log.calls.push_back({action, index, labelWidth});
  return 0;
}

// Draws over the help line and the bar, as a sub-screen would.
int Scribble(Toolkit& tk, MenuHeader* table, std::uint8_t action, std::uint8_t, int) {
  if (action == MenuSelect) {
    ShowHelpLine(tk, "sub-screen help");
    // Row y + 2 is the first item's. With the table at column 20 the 30 cells run from 21 to 50,
    // beyond the 20-wide window's edge at 39.
    tk.screen.PaintBlock(table->x + 1, table->y + 2, 30, 1, 0x4F);
  }
  return 0;
}

class MenuTest : public ToolkitTest {
 protected:
  // One letter for each cell of an item's row, frame included. Items start two rows below the top:
  // with y = 8, item 5 is on row 15.
  std::string Bar(const MenuHeader& t, int item) {
    return AttrMap(t.x, t.y + item + 2, t.width,
                   {{'B', Role(toolkit::WindowSelected)},
                    {'F', Role(toolkit::WindowFrame)},
                    {'t', Role(toolkit::WindowText)},
                    {'d', Role(toolkit::WindowDisabled)}});
  }

  // Must stay above record and mainItems: members are initialized in the order of declaration, and
  // record is bound to log and then used to fill the items.
  CallLog log;
  // Every call of it goes into `log`.
  const MenuHandler record = BindHandler(Record, log);
  MenuItem mainItems[7] = {{ItemEntry, 1, "Paths", "Paths help", record},
                           {ItemEntry, 1, "Options", "Options help", record},
                           {ItemEntry, 1, "Scheduler", "Scheduler help", record},
                           {ItemEntry, 1, "Setup colors", "Colours help", record},
                           {ItemEntry, 1, "Information", "Info help", record},
                           {ItemExit, 1, "Exit", "<$Enter|> to leave", nullptr},
                           {}};
};

TEST_F(MenuTest, MainMenuGeometryDrawCallsAndTheSecondCall) {
  MenuHeader table{0, 0, 0, 0, " Main ", mainItems};
  std::string firstBar, help;
  terminal.PushExtended(ScanUp);  // to Exit
  terminal.onExhausted = [&] {
    if (firstBar.empty()) {
      firstBar = Bar(table, 5);
      help = terminal.Text(1, 25, 16);
    }
    return KeyEnter;
  };
  terminal.PushKeys("");
  EXPECT_EQ(RunMenu(tk, table), KeyEnter);
  // L is 12, so the width is 12 + 4 and the height 6 items + 4. Centring on 80 by 25 gives x = (80
  // - 16) / 2 + 1 = 33 and y = (25 - 10) / 2 + 1 = 8, the half row dropped.
  EXPECT_EQ(table.x, 33);
  EXPECT_EQ(table.y, 8);
  EXPECT_EQ(table.width, 16);
  EXPECT_EQ(table.height, 10);
  // A bar of L + 2 = 14 cells from column 34.
  EXPECT_EQ(firstBar, "FBBBBBBBBBBBBBBF");
  EXPECT_EQ(help, "<Enter> to leave");
  std::vector<CallLog::Call> draws;
  // Exit has no handler of its own, yet a draw call with its index 5 is expected too.
  for (std::uint8_t i = 0; i < 6; ++i) draws.push_back({MenuDraw, i, 12});
  EXPECT_EQ(log.calls, draws);
  EXPECT_EQ(log.keysPendingAtFirstDraw, 2u) << "drawn before any key is read";

  // Monochrome: "Setup colors" disabled; the stored geometry is kept and L
  // now comes from the enabled texts ("Information").
  mainItems[3].enabled = 0;
  terminal.onExhausted = nullptr;
  std::string secondBar, disabled;
  terminal.onExhausted = [&] {
    // The bar is back on item 0 although the first run ended on Exit. It is now 11 + 2 = 13 cells
    // wide, which leaves one text cell before the frame.
    secondBar = Bar(table, 0);
    disabled = Bar(table, 3);
    return KeyEsc;
  };
  log.calls.clear();
  EXPECT_EQ(RunMenu(tk, table), KeyEsc);
  mainItems[3].enabled = 1;
  EXPECT_EQ(table.x, 33);
  EXPECT_EQ(secondBar, "FBBBBBBBBBBBBBtF");
  EXPECT_EQ(disabled, "FtddddddddddddtF");
  EXPECT_EQ(log.calls.size(), 6u);
  EXPECT_EQ(log.calls[3].labelWidth, 11);
  Present();
  EXPECT_EQ(AttrMap(1, 25, 80, {{'0', 0x00}}), std::string(80, '0'));
  EXPECT_EQ(tk.screen.SavedBlockCount(), 0);
}

TEST_F(MenuTest, MenuShadowAndNoShadowAtTheEdges) {
  tk.screen.FillBlock(1, 1, 80, 25, 0x07, 0xB1);
  MenuItem items[] = {{ItemExit, 1, "Go", nullptr, nullptr}, {}};
  struct Case {
    std::int16_t x, y;
    bool shadow;
  };
  // At column 75 the window ends at 80 and its shadow column would be 81; at row 21 it ends at 25
  // and its shadow row would be 26. Either way the whole shadow is dropped, so the checks look at
  // the side that would still fit.
  for (const Case& c : {Case{10, 5, true}, Case{75, 5, false}, Case{10, 21, false}}) {
    MenuHeader table{c.x, c.y, 6, 5, "", items};
    std::string row, column;
    terminal.onExhausted = [&] {
      row = AttrMap(c.x, c.y + 5, 7, {{'S', 0x08}, {'.', 0x07}});
      column = AttrMap(c.x + 6, c.y, 1, {{'S', 0x08}, {'.', 0x07}}) +
               AttrMap(c.x + 6, c.y + 1, 1, {{'S', 0x08}, {'.', 0x07}});
      return KeyEsc;
    };
    RunMenu(tk, table);
    if (c.shadow) {
      EXPECT_EQ(row, "..SSSSS");  // width - 1 cells from x + 2
      EXPECT_EQ(column, ".S");
    } else if (c.x == 75) {
      EXPECT_EQ(row, ".......");
    } else {
      EXPECT_EQ(column, "..");
    }
  }
}

TEST_F(MenuTest, BarMovesWrapAndSkipDisabledEntries) {
  MenuItem items[] = {{ItemEntry, 1, "Alpha", "a", record},
                      {ItemEntry, 0, "Beta", "b", record},
                      {ItemEntry, 1, "Gamma", "c", record},
                      {ItemLeft, 1, "label", "", nullptr},
                      {ItemEntry, 1, "Delta", "d", record},
                      {ItemExit, 1, "Quit", "q", nullptr},
                      {}};
  const std::string down("\0\x50", 2), up("\0\x48", 2), home("\0\x47", 2), end("\0\x4F", 2),
      pgUp("\0\x49", 2), left("\0\x4B", 2), right("\0\x4D", 2), pgDn("\0\x51", 2), f1("\0\x3B", 2);
  struct Case {
    std::string keys;
    std::uint8_t result;
    int selected;  // index the handler was chosen with, -1 for none
  };
  // The bar can stand on 0, 2, 4 and 5. Right, Right, Left goes 0, 2, 4, 2, just as Down and Up
  // would. A script that selects an ordinary entry needs Esc after it, as the menu stays open;
  // Enter on Quit ends it.
  const Case cases[] = {
      {down + "\r\x1B", KeyEsc, 2},
      {up + "\r", KeyEnter, -1},  // first to last: Quit
      {up + up + "\r\x1B", KeyEsc, 4},
      {end + down + "\r\x1B", KeyEsc, 0},  // last to first
      {right + right + left + "\r\x1B", KeyEsc, 2},
      {down + down + home + "\r\x1B", KeyEsc, 0},
      {pgDn + pgUp + pgDn + "\r", KeyEnter, -1},
      {"a1 \t" + f1 + "\r\x1B", KeyEsc, 0},  // no hot keys, F1 does nothing
      {down + down + "\x1B", KeyEsc, -1},
  };
  for (const Case& c : cases) {
    MenuHeader table{20, 5, 20, 10, "", items};
    log.calls.clear();
    terminal.PushKeys(c.keys);
    EXPECT_EQ(RunMenu(tk, table), c.result) << ::testing::PrintToString(c.keys);
    std::vector<CallLog::Call> selects;
    for (const auto& call : log.calls)
      if (call.action == MenuSelect) selects.push_back(call);
    if (c.selected < 0) {
      EXPECT_TRUE(selects.empty()) << ::testing::PrintToString(c.keys);
    } else {
      ASSERT_EQ(selects.size(), 1u) << ::testing::PrintToString(c.keys);
      EXPECT_EQ(selects[0].index, c.selected) << ::testing::PrintToString(c.keys);
      EXPECT_EQ(selects[0].labelWidth, 5);  // "Beta" is disabled but shorter anyway
    }
    EXPECT_EQ(terminal.PendingKeys(), 0u);
  }
  // Every entry, the exit and the disabled one too, was drawn once per call.
  MenuHeader table{20, 5, 20, 10, "", items};
  log.calls.clear();
  terminal.PushKeys("\x1B");
  RunMenu(tk, table);
  // Indexes are table positions: 3 is missing because a label gets no draw call.
  const std::vector<CallLog::Call> draws = {
      {MenuDraw, 0, 5}, {MenuDraw, 1, 5}, {MenuDraw, 2, 5}, {MenuDraw, 4, 5}, {MenuDraw, 5, 5}};
  EXPECT_EQ(log.calls, draws);
}

TEST_F(MenuTest, AfterAHandlerTheHelpLineAndBarComeBack) {
  MenuItem items[] = {{ItemEntry, 1, "First", "First <$help|>", Scribble},
                      {ItemEntry, 1, "No handler", "second", nullptr},
                      {}};
  MenuHeader table{20, 5, 20, 6, "", items};
  std::vector<std::string> helps, bars;
  terminal.PushKeys("\r");
  terminal.PushExtended(ScanDown);
  terminal.PushKeys("\r");  // kind 4 without a handler: nothing
  terminal.onExhausted = [&] {
    helps.push_back(terminal.Text(1, 25, 12));
    bars.push_back(Bar(table, 0).substr(0, 3) + Bar(table, 1).substr(0, 3));
    return helps.size() == 1 ? KeyEnter : KeyEsc;
  };
  EXPECT_EQ(RunMenu(tk, table), KeyEsc);
  EXPECT_EQ(helps, (std::vector<std::string>{"second      ", "second      "}));
  EXPECT_EQ(bars[0], "FttFBB");
  terminal.onExhausted = nullptr;

  // The handler's scribbles are gone once it returns.
  terminal.PushKeys("\r");
  // No bar move lies between the handler and this snapshot, so the help text and bar seen here
  // were put back by RunMenu itself.
  terminal.onExhausted = [&] {
    helps.push_back(terminal.Text(1, 25, 12));
    bars.push_back(Bar(table, 0).substr(0, 3));
    return KeyEsc;
  };
  RunMenu(tk, table);
  EXPECT_EQ(helps.back(), "First <help>");
  EXPECT_EQ(bars.back(), "FBB");
}

TEST_F(MenuTest, LabelsAlignedByKindAndEntriesInTheirColours) {
  MenuItem items[] = {{ItemLeft, 0, "left", nullptr, nullptr},
                      {ItemRight, 0, "right", nullptr, nullptr},
                      {ItemCentre, 0, "mid", nullptr, nullptr},
                      {7, 1, "hidden", nullptr, nullptr},
                      {ItemEntry, 0, "off", nullptr, nullptr},
                      {ItemExit, 1, nullptr, nullptr, nullptr},
                      {}};
  MenuHeader table{10, 5, 12, 10, "", items};
  std::vector<std::string> rows;
  std::string colours;
  terminal.onExhausted = [&] {
    // Six items from row 7. The strings begin at column 11, so "mid", centred at 10 + (12 - 3) / 2
    // = 14, shows after three blanks.
    for (int row = 7; row <= 12; ++row) rows.push_back(terminal.Text(11, row, 10));
    colours = AttrAt(12, 11) == Role(toolkit::WindowDisabled) ? "disabled" : "other";
    return KeyEsc;
  };
  EXPECT_EQ(RunMenu(tk, table), KeyEsc);
  // Right-aligned text ends at x + width - 2, centred text starts at
  // x + (width - length) / 2; an unknown kind takes its row and shows nothing.
  EXPECT_EQ(rows, (std::vector<std::string>{" left     ", "     right", "   mid    ", "          ",
                                            " off      ", "          "}));
  EXPECT_EQ(colours, "disabled");
}

int DrawInfo(Toolkit& tk, MenuHeader* table, std::uint8_t action, std::uint8_t, int) {
  // Relies on RunMenu having worked out x and y before the draw call, as the table starts with
  // zeros.
  if (action == MenuDraw) tk.screen.PutStringXY(table->x + 2, table->y + 3, 0x07, "VARN info");
  return 0;
}

TEST_F(MenuTest, MenuWithNothingSelectableEndsOnTheFirstByte) {
  MenuItem items[] = {{ItemEntry, 0, "", "Press any key", DrawInfo}, {}};
  MenuHeader table{0, 0, 0, 0, " Info ", items};
  std::string shown, help;
  terminal.onExhausted = [&] {
    shown = terminal.Text(table.x + 2, table.y + 3, 9);
    help = terminal.Text(1, 25, 13);
    return 0;
  };
  EXPECT_EQ(RunMenu(tk, table), 0);  // the first byte of an arrow key
  EXPECT_EQ(shown, "VARN info");
  EXPECT_EQ(help, "Press any key");
  terminal.onExhausted = nullptr;
  // An extended key is two bytes and this menu takes one; a caller that does not read the scan
  // code too would later get it as an ordinary key.
  terminal.PushExtended(ScanUp);
  EXPECT_EQ(RunMenu(tk, table), 0);
  EXPECT_EQ(terminal.PendingKeys(), 1u) << "the scan code is left for the next reader";
}

}  // namespace
}  // namespace toolkit::testing
