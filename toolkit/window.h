// Window and menu records, frames, shadows and the help line.
#pragma once

#include <cstdint>
#include <functional>

namespace toolkit {

class Toolkit;
struct MenuHeader;

// Menu actions.
inline constexpr std::uint8_t MenuDraw = 1;
inline constexpr std::uint8_t MenuSelect = 2;

// MenuHandler(table, action, index, labelWidth); the engine ignores the result.
using MenuHandler = std::function<int(Toolkit& tk, MenuHeader* table, std::uint8_t action,
                                      std::uint8_t index, int labelWidth)>;

// A handler that works on a run-long state of its own. Its table holds it
// bound to that state (BindHandler), so the state's type is checked where
// the table is built, and the handler never looks its state up.
template <class State>
using StateMenuHandler = int (*)(Toolkit& tk, State& state, MenuHeader* table, std::uint8_t action,
                                 std::uint8_t index, int labelWidth);

template <class State>
MenuHandler BindHandler(StateMenuHandler<State> handler, State& state) {
  return [handler, &state](Toolkit& tk, MenuHeader* table, std::uint8_t action, std::uint8_t index,
                           int labelWidth) {
    return handler(tk, state, table, action, index, labelWidth);
  };
}

// Item kinds.
inline constexpr std::uint8_t ItemEnd = 0;
inline constexpr std::uint8_t ItemLeft = 1;    // label, left-aligned
inline constexpr std::uint8_t ItemRight = 2;   // label, right-aligned
inline constexpr std::uint8_t ItemCentre = 3;  // label, centred
inline constexpr std::uint8_t ItemEntry = 4;   // entry with a handler
inline constexpr std::uint8_t ItemExit = 5;    // exit entry

inline constexpr int MaxMenuItems = 10;

struct MenuItem {
  std::uint8_t kind = ItemEnd;
  std::uint8_t enabled = 0;
  const char* text = nullptr;
  const char* help = nullptr;
  MenuHandler handler = nullptr;
};

// A window record. A menu table or prompt record also points at its items,
// ended by one of kind ItemEnd; a window with a fixed x needs none.
struct MenuHeader {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  const char* title = "";
  MenuItem* items = nullptr;
};

// The frame style: corners, top and bottom lines, sides (code page 437).
inline constexpr std::uint8_t FrameTopLeft = 0xD5;
inline constexpr std::uint8_t FrameTopRight = 0xB8;
inline constexpr std::uint8_t FrameBottomLeft = 0xD4;
inline constexpr std::uint8_t FrameBottomRight = 0xBE;
inline constexpr std::uint8_t FrameHorizontal = 0xCD;
inline constexpr std::uint8_t FrameVertical = 0xB3;

inline constexpr std::uint8_t ShadowAttr = 0x08;
inline constexpr std::uint8_t HiddenAttr = 0x00;

void DrawFrame(Toolkit& tk, const MenuHeader& window, std::uint8_t attr);
void DrawFrameLines(Toolkit& tk, const MenuHeader& window, std::uint8_t attr);
void CentreWindow(Toolkit& tk, MenuHeader& window);
int FitWindow(Toolkit& tk, MenuHeader& table);  // returns the label width
void OpenWindow(Toolkit& tk, MenuHeader& window);
// OpenWindow with the inside in `textAttr` and the frame in `frameAttr`;
// prompt boxes open this way in the error colours.
void OpenBox(Toolkit& tk, MenuHeader& window, std::uint8_t textAttr, std::uint8_t frameAttr);
void ShowHelpLine(Toolkit& tk, const char* text);
// Sets the bottom row to attribute 00h until the next ShowHelpLine.
void HideHelpLine(Toolkit& tk);

}  // namespace toolkit
