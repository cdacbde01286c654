// A colour chosen on the colour screen is saved in VARN.CFG and is in use
// from the next start on, not before.
#include "shell_session.h"

namespace e2e {
namespace {

// The first row of the work area (row 5), with its colour codes.
std::string WorkAreaRow(const std::string& styled) {
  std::size_t start = 0;
  for (int row = 1; row < 5; ++row) start = styled.find('\n', start) + 1;
  return styled.substr(start, styled.find('\n', start) - start);
}

TEST(ColoursE2eTest, AChangedColourIsSavedAndUsedAtTheNextStart) {
  VarncfgSession session("colours");
  session.WriteConfig();
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Down Down Down");
  ASSERT_TRUE(session.WaitFor("Color palette for VARNCFG to use."));
  const std::string firstLook = session.StyledScreen();
  const std::string firstWorkArea = WorkAreaRow(firstLook);
  EXPECT_EQ(firstWorkArea.find("44m"), std::string::npos) << firstWorkArea;

  session.Keys("Enter");  // Setup colors
  ASSERT_TRUE(session.WaitFor("Colors take effect upon next run.")) << session.Screen();
  session.Keys("Down Enter");  // "Background": 07h
  ASSERT_TRUE(session.WaitFor("Color sample [007]")) << session.Screen();
  session.Keys("Right Right Right Right Right Right Right Down");
  ASSERT_TRUE(session.WaitFor("Color sample [030]")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("Color sample")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Color palette for VARNCFG to use."));
  // This run keeps its colours.
  EXPECT_EQ(session.StyledScreen(), firstLook);

  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
  session.Keys("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.ReadConfig().palette[toolkit::Background], 0x1E);

  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  // The work area is now drawn yellow on blue.
  const std::string workArea = WorkAreaRow(session.StyledScreen());
  EXPECT_NE(workArea, firstWorkArea);
  EXPECT_NE(workArea.find("44m"), std::string::npos) << workArea;
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
