/*
 * Turns a snapshot of a virtual terminal into an SVG document. GridFrom copies the cells and the
 * cursor; RenderSvg then scans that grid in separate passes, each appending its elements to one
 * string. SVG paints in document order, so the passes run from back to front: black base, cell
 * backgrounds, half blocks, frame strokes, text, cursor. IsText accepts only what the shape passes
 * do not claim, so a shape is not drawn a second time as a letter.
 */
#include "tools/screenshot/svg_screenshot.h"

#include <cstdio>
#include <map>

#include "records/cp437.h"
#include "tools/screenshot/box_glyphs.h"

namespace screenshot {

namespace {

// The low four bits of an attribute pick the text colour and the high four the background: 0x1E
// gives entry 14, yellow, on entry 1, blue.
std::uint32_t Foreground(std::uint8_t attr) { return PcColours[attr & 0x0F]; }
std::uint32_t Background(std::uint8_t attr) { return PcColours[attr >> 4 & 0x0F]; }

// The colour a shade character shows from a distance: its foreground mixed
// into its background, a quarter per dot density step.
std::uint32_t Mix(std::uint32_t fg, std::uint32_t bg, int quarters) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int f = static_cast<int>(fg >> shift & 0xFF), b = static_cast<int>(bg >> shift & 0xFF);
    // Adding or subtracting 2 before the division by 4 rounds to the nearest value in both
    // directions, and zero quarters give exactly the background. Channel 0xAA over 0x00 at one
    // quarter: (170 + 2) / 4 = 43, or 0x2B.
    const int c = b + ((f - b) * quarters + (f > b ? 2 : -2)) / 4;
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

std::string Hex(std::uint32_t rgb) {
  // Room for '#', six digits and the NUL; colours must therefore stay within 24 bits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// Writes at most three bytes, so it holds only for code points up to U+FFFF; U+00E9, for instance,
// becomes C3 A9.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendEscaped(char32_t c, std::string& out) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      AppendUtf8(c, out);
  }
}

// A character that the renderer draws as text (not a shape, not blank).
bool IsText(std::uint8_t ch) {
  if (ch == 0x00 || ch == ' ' || ch == 0xFF) return false;
  HalfBlock unused;
  return ShadeQuarters(ch) == 0 && !HalfBlockOf(ch, unused) && !ArmsOf(ch).Any();
}

std::string Rect(int x, int y, int width, int height, std::uint32_t fill) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
         Hex(fill) + "\"/>\n";
}

// Each row's cell backgrounds (shade characters count as their mixed
// colour), one rectangle per run of equal colour.
void AppendBackgrounds(const Grid& grid, std::string& svg) {
  for (int row = 0; row < grid.rows; ++row) {
    int start = 0;
    std::uint32_t runFill = 0;
    // Runs one column past the end so that the last run is written too; no cell is read there.
    // With blue, blue, black, the blue run goes out at column 2 as one rectangle 20 wide.
    for (int col = 0; col <= grid.cols; ++col) {
      std::uint32_t fill = 0;
      if (col < grid.cols) {
        const platform::Cell& cell = grid.At(col, row);
        const int quarters = ShadeQuarters(cell.ch);
        fill = Mix(Foreground(cell.attr), Background(cell.attr), quarters);
      }
      if (col == grid.cols || (col > start && fill != runFill)) {
        // Black runs are left out because RenderSvg has already painted the whole picture black.
        if (runFill != 0) {
          svg += Rect(start * CellWidth, row * CellHeight, (col - start) * CellWidth, CellHeight,
                      runFill);
        }
        start = col;
      }
      runFill = fill;
    }
  }
}

void AppendHalfBlocks(const Grid& grid, std::string& svg) {
  for (int row = 0; row < grid.rows; ++row) {
    for (int col = 0; col < grid.cols; ++col) {
      const platform::Cell& cell = grid.At(col, row);
      HalfBlock part;
      if (HalfBlockOf(cell.ch, part)) {
        svg += Rect(col * CellWidth + part.dx, row * CellHeight + part.dy, part.width, part.height,
                    Foreground(cell.attr));
      }
    }
  }
}

// Frame characters: one path per colour, in colour order.
void AppendFrames(const Grid& grid, std::string& svg) {
  std::map<std::uint32_t, std::string> paths;
  for (int row = 0; row < grid.rows; ++row) {
    for (int col = 0; col < grid.cols; ++col) {
      const platform::Cell& cell = grid.At(col, row);
      const BoxArms arms = ArmsOf(cell.ch);
      if (arms.Any()) {
        AppendBoxPath(arms, col * CellWidth, row * CellHeight, paths[Foreground(cell.attr)]);
      }
    }
  }
  // The map's sorted keys keep the output order independent of where the colours appear on the
  // screen.
  for (const auto& [colour, path] : paths) {
    svg += "<path stroke=\"" + Hex(colour) + "\" d=\"" + path + "\"/>\n";
  }
}

// Text: one element per run of neighbouring text cells of one colour, each
// character placed on its own cell.
void AppendText(const Grid& grid, std::string& svg) {
  for (int row = 0; row < grid.rows; ++row) {
    int col = 0;
    while (col < grid.cols) {
      const platform::Cell& first = grid.At(col, row);
      if (!IsText(first.ch)) {
        ++col;
        continue;
      }
      std::string xs, chars;
      const std::uint32_t colour = Foreground(first.attr);
      // The first cell always passes, so the outer loop moves on. Blanks and shapes end a run; a
      // change of background does not.
      while (col < grid.cols && IsText(grid.At(col, row).ch) &&
             Foreground(grid.At(col, row).attr) == colour) {
        if (!xs.empty()) xs += ' ';
        // One x per character keeps the columns aligned whatever advance width the viewer's font
        // has. Two characters from column 3 of row 2 get x values 30 and 40, and y 55.
        xs += std::to_string(col * CellWidth);
        AppendEscaped(records::Cp437Table[grid.At(col, row).ch].unicode, chars);
        ++col;
      }
      svg += "<text x=\"" + xs + "\" y=\"" + std::to_string(row * CellHeight + 15) + "\" fill=\"" +
             Hex(colour) + "\">" + chars + "</text>\n";
    }
  }
}

void AppendCursor(const Grid& grid, std::string& svg) {
  if (grid.cursor == platform::CursorShape::Hidden) return;
  const int col = grid.cursorCol - 1, row = grid.cursorRow - 1;
  if (col < 0 || row < 0 || col >= grid.cols || row >= grid.rows) return;
  const int height = grid.cursor == platform::CursorShape::Underline ? 3 : CellHeight / 2;
  // The bar sits on the cell's bottom edge: an underline in row 0 starts at y = 20 - 3 = 17.
  svg += Rect(col * CellWidth, (row + 1) * CellHeight - height, CellWidth, height,
              Foreground(grid.At(col, row).attr));
}

}  // namespace

Grid GridFrom(const platform::VirtualTerminal& terminal) {
  Grid grid;
  const platform::Size size = terminal.GetSize();
  grid.cols = size.cols;
  grid.rows = size.rows;
  grid.cells.reserve(static_cast<std::size_t>(size.cols * size.rows));
  // Row by row, as Grid::At computes its index; the terminal's own coordinates start at 1.
  for (int row = 1; row <= size.rows; ++row) {
    for (int col = 1; col <= size.cols; ++col) grid.cells.push_back(terminal.At(col, row));
  }
  grid.cursorCol = terminal.CursorCol();
  grid.cursorRow = terminal.CursorRow();
  grid.cursor = terminal.Cursor();
  return grid;
}

std::string RenderSvg(const Grid& grid, const SvgOptions& options) {
  const int width = grid.cols * CellWidth, height = grid.rows * CellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + ' ' + std::to_string(height) + "\">\n";
  if (!options.title.empty()) {
    svg += "<title>";
    // The title is handled byte by byte: one above 0x7F is negative where char is signed, and
    // becomes '?'.
    for (char c : options.title) AppendEscaped(c < 0 ? U'?' : static_cast<char32_t>(c), svg);
    svg += "</title>\n";
  }
  // Sharp edges: neighbouring rows of one colour must not show seams.
  svg += "<g shape-rendering=\"crispEdges\">\n";
  svg += Rect(0, 0, width, height, PcColours[0]);
  AppendBackgrounds(grid, svg);
  AppendHalfBlocks(grid, svg);
  svg += "</g>\n";
  svg += "<g fill=\"none\" stroke-width=\"1.5\" stroke-linecap=\"square\">\n";
  AppendFrames(grid, svg);
  svg += "</g>\n";
  svg +=
      "<g font-family=\"'DejaVu Sans Mono','Cascadia Mono',Consolas,'Liberation Mono',"
      "monospace\" font-size=\"16\" xml:space=\"preserve\">\n";
  AppendText(grid, svg);
  svg += "</g>\n";
  // Drawn last, over the text, so a half-height cursor hides the lower part of its character.
  if (options.showCursor) AppendCursor(grid, svg);
  svg += "</svg>\n";
  return svg;
}

}  // namespace screenshot
