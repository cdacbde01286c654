// A colour chosen on the colour screen is saved in VARN.CFG and is in use
// from the next start on, not before.
#include "shell_session.h"

namespace e2e {
namespace {

TEST(ColoursE2eTest, AChangedColourIsSavedAndUsedAtTheNextStart) {
  VarncfgSession session("colours");
  session.WriteConfig();
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  const std::string firstLook = session.StyledScreen();

  session.Keys("Down Down Down Enter");  // Setup colors
  ASSERT_TRUE(session.WaitFor("Colors take effect upon next run.")) << session.Screen();
  session.Keys("Down Enter");  // "Background": 07h
  ASSERT_TRUE(session.WaitFor("Color sample [007]")) << session.Screen();
  session.Keys("Right Right Right Right Right Right Right Down");
  ASSERT_TRUE(session.WaitFor("Color sample [030]")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("Color sample")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone("Colors take effect upon next run."));
  // This run keeps its colours.
  EXPECT_EQ(session.StyledScreen(), firstLook);

  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
  session.Keys("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.ReadConfig().palette[colours::Background], 0x1E);

  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  EXPECT_NE(session.StyledScreen(), firstLook);
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
