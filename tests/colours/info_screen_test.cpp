// The Information window: its lines, the banner, the build date and time,
// and the host line.
#include "colours/info_screen.h"

#include "colour_fixture.h"
#include "colours/info_text.h"
#include "version/build_stamp.h"

namespace colours::testing {
namespace {

// Centred 76 x 15 on 80 x 25: column 3, row 6.
constexpr int InfoX = 3, InfoY = 6, InfoWidth = 76;

// The shape of a text: digits as 9, capitals as A, small letters as a.
std::string Shape(const std::string& text) {
  // Only letters and digits change, so blanks and punctuation keep their places: "May 24 1995 at
  // 12:18:05" becomes "Aaa 99 9999 aa 99:99:99".
  std::string shape;
  for (char c : text)
    shape += c >= '0' && c <= '9'   ? '9'
             : c >= 'A' && c <= 'Z' ? 'A'
             : c >= 'a' && c <= 'z' ? 'a'
                                    : c;
  return shape;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone, or an empty one, has no first character. Without this return substr
  // would be given npos as its start and throw.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class InfoScreenTest : public ColourTest {
 protected:
  // The default argument lets the colour tests construct the fixture without arguments, while the
  // monochrome fixture below passes true.
  explicit InfoScreenTest(bool monochrome = false) : ColourTest(monochrome) {}

  // The text of a row inside the window, and the column it starts at.
  std::string Line(int row) const { return Trim(terminal.Text(InfoX + 1, row, InfoWidth - 2)); }
  // The result is a screen column: offset 0 of the text is column 4, just inside the frame. The
  // row must hold some text, as a blank one has no start to report.
  int StartOf(int row) const {
    const std::string text = terminal.Text(InfoX + 1, row, InfoWidth - 2);
    return InfoX + 1 + static_cast<int>(text.find_first_not_of(' '));
  }
  // The width includes both frame cells, and an odd blank goes to the right. The 39 characters of
  // the product line start at 3 + (76 - 39) / 2 = 21, with 18 cells before them and 19 behind.
  void ExpectCentred(int row) const {
    EXPECT_EQ(StartOf(row), InfoX + (InfoWidth - static_cast<int>(Line(row).size())) / 2)
        << "row " << row;
  }
};

TEST_F(InfoScreenTest, ShowsProductBuildAndHostCentred) {
  // The minor version stands before the major one in this initialiser: 22, 6 is shown as 6.22.
  tk.host = {platform::HostPlainDos, 22, 6};
  InfoWindow window;
  Then(
      [&] {
        // The title ends right before the corner: 13 characters from column 65 to 77, with the
        // corner at 78.
        EXPECT_EQ(terminal.Text(InfoX + InfoWidth - 1 - 13, InfoY, 13), " Information ");
        EXPECT_EQ(Line(InfoY + 2), "VARN 1.10 - Echomail statistics keeper.");
        EXPECT_EQ(StartOf(InfoY + 2), 21);
        EXPECT_EQ(AttrAt(21, InfoY + 2), 0x0B);
        EXPECT_EQ(AttrAt(StartOf(InfoY + 3), InfoY + 3), 0x0A);
        EXPECT_EQ(AttrAt(StartOf(InfoY + 9), InfoY + 9), 0x07);
        EXPECT_EQ(Line(InfoY + 12), "Running under DOS version 6.22 detected.");
        EXPECT_EQ(AttrAt(StartOf(InfoY + 12), InfoY + 12), 0x0D);
        const std::string built = Line(InfoY + 10);
        const std::string prefix = "This version was compiled on ";
        // A failed ASSERT leaves the lambda here, before the substr calls below cut at the
        // prefix's length, which would throw on a shorter line.
        ASSERT_EQ(built.substr(0, prefix.size()), prefix);
        // The date keeps the compiler's fixed width: a day below 10 is
        // padded with a blank.
        const std::string shape = Shape(built.substr(prefix.size()));
        EXPECT_TRUE(shape == "Aaa  9 9999 aa 99:99:99" || shape == "Aaa 99 9999 aa 99:99:99")
            << built;
        EXPECT_EQ(built.substr(prefix.size()),
                  std::string(version::BuildDate()) + " at " + version::BuildTime());
        for (int row : {InfoY + 2, InfoY + 3, InfoY + 6, InfoY + 9, InfoY + 10, InfoY + 12})
          ExpectCentred(row);
        EXPECT_EQ(terminal.Row(25).substr(0, 24), "Press a key to continue.");
      },
      "x");
  // An ordinary key closes the window and is handed back as it is.
  EXPECT_EQ(RunInfoWindow(tk, window), 'x');
}

TEST_F(InfoScreenTest, DrawsTheBannerAcrossTheInside) {
  InfoWindow window;
  Then(
      [&] {
        // The first, a middle and the last column inside the frame stand for the whole width. The
        // banner takes five rows: half blocks on the outer two, and between them three rows with
        // backgrounds 4, 7 and 1.
        for (int x : {InfoX + 1, InfoX + 40, InfoX + InfoWidth - 2}) {
          EXPECT_EQ(CharAt(x, InfoY + 4), 0xDC);
          EXPECT_EQ(AttrAt(x, InfoY + 4), 0x00);
          EXPECT_EQ(AttrAt(x, InfoY + 5), 0x40);
          EXPECT_EQ(AttrAt(x, InfoY + 7), 0x10);
          EXPECT_EQ(CharAt(x, InfoY + 8), 0xDF);
          EXPECT_EQ(AttrAt(x, InfoY + 8), 0x00);
        }
        EXPECT_EQ(CharAt(InfoX, InfoY + 4), 0xB3);  // the frame stays
        EXPECT_EQ(AttrAt(InfoX + 1, InfoY + 6), 0x70);
        // The text changes only the foreground, 70h to 71h, so the stripe runs on behind it.
        EXPECT_EQ(AttrAt(StartOf(InfoY + 6), InfoY + 6), 0x71);
        EXPECT_FALSE(Line(InfoY + 6).empty());
      },
      Esc);
  EXPECT_EQ(RunInfoWindow(tk, window), 0x1B);
}

TEST_F(InfoScreenTest, TheBackgroundOfWindowTextBacksTheLines) {
  // Only the background half, 1, is taken over; each line keeps its own foreground. So 0Bh becomes
  // 1Bh, 0Dh becomes 1Dh, and the 00h of the half blocks becomes 10h.
  tk.palette[toolkit::WindowText] = 0x17;
  InfoWindow window;
  Then(
      [&] {
        EXPECT_EQ(AttrAt(21, InfoY + 2), 0x1B);
        EXPECT_EQ(AttrAt(InfoX + 1, InfoY + 4), 0x10);
        EXPECT_EQ(AttrAt(StartOf(InfoY + 12), InfoY + 12), 0x1D);
      },
      Esc);
  RunInfoWindow(tk, window);
}

TEST_F(InfoScreenTest, AnExtendedKeyClosesItAndLeavesTheScanCode) {
  InfoWindow window;
  // An extended key arrives as two bytes, a zero and the scan code. The window takes only the
  // zero, so its caller has to read the second byte, or 48h would later pass for the letter H.
  Keys(Ext(0x48));
  EXPECT_EQ(RunInfoWindow(tk, window), 0);
  EXPECT_EQ(tk.ReadKey(), 0x48);
}

class MonoInfoScreenTest : public InfoScreenTest {
 protected:
  MonoInfoScreenTest() : InfoScreenTest(true) {}
};

TEST_F(MonoInfoScreenTest, HasNoBannerAndTheMiddleLineInLightGrey) {
  InfoWindow window;
  Then(
      [&] {
        // Only the first column inside is looked at, because the middle row still holds its
        // centred text.
        for (int row = InfoY + 4; row <= InfoY + 8; ++row) {
          EXPECT_EQ(CharAt(InfoX + 1, row), ' ');
          EXPECT_EQ(AttrAt(InfoX + 1, row), Role(toolkit::WindowText));
        }
        EXPECT_EQ(AttrAt(StartOf(InfoY + 6), InfoY + 6), 0x07);
        EXPECT_FALSE(Line(InfoY + 6).empty());
      },
      Esc);
  RunInfoWindow(tk, window);
}

TEST(InfoTextTest, HostLines) {
  // Here the major version comes first, the reverse of HostInfo's own initialiser, which is why
  // the loop fills the host field by field.
  struct Case {
    platform::HostKind kind;
    int major, minor;
    const char* line;
  };
  // The kind chooses the line, and only plain DOS, DESQview and OS/2 put the version into it. The
  // minor number is not padded: 5 and 0 give "5.0". Both Windows versions, 3.10 and 3.11, give the
  // same text.
  const Case cases[] = {
      {platform::HostPlainDos, 6, 22, "Running under DOS version 6.22 detected."},
      {platform::HostPlainDos, 5, 0, "Running under DOS version 5.0 detected."},
      {platform::HostAtBios, 6, 22, "AT-BIOS detected."},
      {platform::HostDesqview, 2, 42, "Running under DESQview version 2.42."},
      {platform::HostDoubleDos, 0, 0, "Running under DoubleDOS."},
      {platform::HostTopView, 0, 0, "TopView detected."},
      {platform::HostMultiLink, 0, 0, "MultiLink detected."},
      {platform::HostPcMos, 0, 0, "PC-MOS detected."},
      {platform::HostWindows386, 0, 0, "Running under MS-Windows."},
      {platform::HostWindowsStandard, 3, 10, "Running under MS-Windows."},
      {platform::HostWindowsEnhanced, 3, 11, "Running under MS-Windows."},
      {platform::HostOs2, 2, 30, "Running in an OS/2 2.30 Virtual Dos Machine."},
  };
  for (const Case& c : cases) {
    platform::HostInfo host;
    host.kind = c.kind;
    host.versionMajor = static_cast<std::uint16_t>(c.major);
    host.versionMinor = static_cast<std::uint16_t>(c.minor);
    EXPECT_EQ(HostLine(host), c.line);
  }
}

TEST(InfoTextTest, BuildDateAndTimeHaveTheirFixedWidths) {
  EXPECT_EQ(std::strlen(version::BuildDate()), 11u);  // "May 24 1995", "Dec  5 2026"
  // Blanks at 3 and 6 part month, day and year. In "Dec  5 2026" the blank at 4 is the padding of
  // the day.
  EXPECT_EQ(version::BuildDate()[3], ' ');
  EXPECT_EQ(version::BuildDate()[6], ' ');
  EXPECT_EQ(std::strlen(version::BuildTime()), 8u);  // "12:18:05"
}

TEST(InfoTextTest, EveryLineFitsTheWindow) {
  // The window is 76 wide, and its two frame cells leave 74 for text.
  for (const char* text : {SecondLine, BannerLine, FourthLine})
    EXPECT_LE(std::strlen(text), 74u) << text;
}

}  // namespace
}  // namespace colours::testing
