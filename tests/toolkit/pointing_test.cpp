// The mouse on the toolkit's own screens: a menu takes a click on an item it
// can choose and nothing else; prompt boxes and message screens keep their
// keys, the right button counting as Esc.
#include <string>
#include <vector>

#include "tests/support/mouse_events.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/prompt.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using platform::MouseButton;
using platform::MouseEvent;
using testing_support::ClickAt;
using testing_support::WheelAt;

const MouseButton Right = MouseButton::Right;

// A press alone: the release goes to whoever reads next.
std::vector<MouseEvent> PressAt(int col, int row, MouseButton button = MouseButton::Left) {
  return {testing_support::MouseAt(button, true, col, row)};
}

// Mouse reports, then keys, queued in that order.
struct Script {
  std::vector<MouseEvent> mouse;
  std::string keys;
};

void Queue(platform::VirtualTerminal& terminal, const Script& script) {
  for (const MouseEvent& e : script.mouse) terminal.PushMouse(e);
  terminal.PushKeys(script.keys);
}

std::vector<MouseEvent> Then(std::vector<MouseEvent> a, const std::vector<MouseEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PointingTest : public ToolkitTest {
 protected:
  std::vector<int> chosen;  // the indexes handlers were chosen with
  const MenuHandler record = [this](Toolkit&, MenuHeader*, std::uint8_t action, std::uint8_t index,
                                    int) {
    if (action == MenuSelect) chosen.push_back(index);
    return 0;
  };
};

// The table at (20, 5), 20 wide: Alpha on row 7, Beta (disabled) 8, Gamma 9,
// a label 10, Delta 11, Quit 12; inside the frame columns 21 to 38.
TEST_F(PointingTest, AMenuTakesClicksOnItsChoosableItemsOnly) {
  MenuItem items[] = {{ItemEntry, 1, "Alpha", "a", record},
                      {ItemEntry, 0, "Beta", "b", record},
                      {ItemEntry, 1, "Gamma", "c", record},
                      {ItemLeft, 1, "label", "", nullptr},
                      {ItemEntry, 1, "Delta", "d", record},
                      {ItemExit, 1, "Quit", "q", nullptr},
                      {}};
  struct Case {
    const char* name;
    Script script;
    std::uint8_t result;
    std::vector<int> chosen;
  };
  const Case cases[] = {
      {"an entry", {ClickAt(30, 9), "\x1b"}, KeyEsc, {2}},
      {"its first cell", {ClickAt(21, 11), "\x1b"}, KeyEsc, {4}},
      {"its last cell", {ClickAt(38, 7), "\x1b"}, KeyEsc, {0}},
      {"the frame beside it", {ClickAt(39, 9), "\x1b"}, KeyEsc, {}},
      {"a disabled entry", {ClickAt(22, 8), "\x1b"}, KeyEsc, {}},
      {"a label", {ClickAt(22, 10), "\x1b"}, KeyEsc, {}},
      {"the empty row", {ClickAt(22, 6), "\x1b"}, KeyEsc, {}},
      {"the exit", {PressAt(22, 12), ""}, KeyEnter, {}},
      {"two entries", {Then(ClickAt(22, 11), ClickAt(22, 7)), "\x1b"}, KeyEsc, {4, 0}},
      {"the wheel up wraps to the exit", {WheelAt(false, 1, 1), "\r"}, KeyEnter, {}},
      {"the wheel down skips the disabled entry", {WheelAt(true, 1, 1), "\r\x1b"}, KeyEsc, {2}},
      {"the right button", {PressAt(30, 9, Right), ""}, KeyEsc, {}},
  };
  for (const Case& c : cases) {
    MenuHeader table{20, 5, 20, 10, "", items};
    chosen.clear();
    Queue(terminal, c.script);
    EXPECT_EQ(RunMenu(tk, table), c.result) << c.name;
    EXPECT_EQ(chosen, c.chosen) << c.name;
    EXPECT_EQ(terminal.PendingKeys(), 0u) << c.name;
  }
}

// A message screen (nothing to choose) closes on any key byte: the right
// button is Esc there; a click is no key.
TEST_F(PointingTest, AMessageScreenClosesOnTheRightButtonOnly) {
  MenuItem items[] = {{ItemEntry, 0, "", "Press any key", nullptr}, {}};
  MenuHeader table{0, 0, 0, 0, " Info ", items};
  Queue(terminal, {Then(ClickAt(40, 12), PressAt(40, 12, Right)), ""});
  EXPECT_EQ(RunMenu(tk, table), KeyEsc);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
}

// Prompt boxes draw no buttons: a click inside does nothing, and the right
// button answers only where Esc is one of the box's keys.
TEST_F(PointingTest, PromptBoxesKeepTheirKeys) {
  struct Case {
    const char* keys;
    Script script;
    std::uint8_t result;
  };
  const Case cases[] = {
      {YesNoKeys, {Then(ClickAt(40, 12), ClickAt(40, 12, 0, Right)), "n"}, 'n'},
      {YesNoEscKeys, {Then(ClickAt(40, 12), PressAt(40, 12, Right)), ""}, KeyEsc},
      {AnyKey, {Then(ClickAt(40, 12), PressAt(1, 1, Right)), ""}, KeyEsc},
      {AnyKey, {Then(WheelAt(true, 40, 12), ClickAt(40, 12, 0, MouseButton::Middle)), "y"}, 'y'},
  };
  for (const Case& c : cases) {
    Queue(terminal, c.script);
    EXPECT_EQ(ShowPrompt(tk, {"Question?"}, nullptr, c.keys), c.result) << c.keys;
    EXPECT_EQ(terminal.PendingKeys(), 0u) << c.keys;
  }
}

}  // namespace
}  // namespace toolkit::testing
