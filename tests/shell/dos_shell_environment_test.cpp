// The PROMPT entry and the child's environment.
#include <cstdlib>

#include "dos_shell_fixture.h"
#include "shell/exec.h"

namespace shell::testing {
namespace {

const std::string Prompt = "PROMPT=\r\nUse the EXIT command to return to VARNCFG.\n\r$P$G";

TEST_F(DosShellTest, PromptEntryIsExactlyTheFixedText) { EXPECT_EQ(PromptEntry(), Prompt); }

TEST_F(DosShellTest, APosixShellGetsTheSentenceAndNoPrompt) {
  state.environment.insert(state.environment.begin() + 1, "PROMPT=$N$G");
  DosShell(tk, state);
  // VARNCFG's own list: the old entry replaced where it was.
  const std::vector<std::string> own = {"PATH=/usr/bin:/bin", Prompt, "HOME=/home/sysop"};
  EXPECT_EQ(state.environment, own);
  const std::vector<std::string> child = {"PATH=/usr/bin:/bin", "HOME=/home/sysop"};
  EXPECT_EQ(childEnvironment, child);
  // The screen is blanked by the terminal as it is handed over.
  EXPECT_EQ(console, "\r\nUse the EXIT command to return to VARNCFG.\r\n");
}

TEST_F(DosShellTest, ACommandProcessorThatReadsPromptGetsIt) {
  state.childReadsPrompt = true;
  DosShell(tk, state);
  const std::vector<std::string> both = {"PATH=/usr/bin:/bin", "HOME=/home/sysop", Prompt};
  EXPECT_EQ(state.environment, both);  // added at the end when there was none
  EXPECT_EQ(childEnvironment, both);
  EXPECT_EQ(console, "");  // the terminal's blank screen only
}

TEST_F(DosShellTest, EveryShellSetsTheSameTextAgain) {
  inChild = [&] { state.environment.push_back("SET_IN_SHELL=1"); };
  DosShell(tk, state);
  inChild = nullptr;
  DosShell(tk, state);
  int prompts = 0;
  for (const std::string& entry : state.environment) prompts += entry.starts_with("PROMPT=");
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(childRuns, 2);
}

TEST_F(DosShellTest, TheCommandProcessorFoundByTheFirstShellIsKeptForTheRun) {
  state.runChild = nullptr;  // the real command processor: COMSPEC
  const char* old = std::getenv("COMSPEC");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("COMSPEC", "/bin/true", 1);
  DosShell(tk, state);
  ASSERT_TRUE(state.ownExec);
  const std::string first = state.ownExec->commandProcessorPath;
  ::setenv("COMSPEC", "/no/such/processor", 1);
  DosShell(tk, state);
  if (old != nullptr) {
    ::setenv("COMSPEC", saved.c_str(), 1);
  } else {
    ::unsetenv("COMSPEC");
  }
  EXPECT_TRUE(first.ends_with("/true")) << first;
  EXPECT_EQ(state.ownExec->commandProcessorPath, first);
  EXPECT_EQ(state.exec, state.ownExec.get());
}

TEST(ProcessEnvironmentTest, ListsThisProcesssEnvironment) {
  ::setenv("VARN_SHELL_TEST_ENTRY", "a=b", 1);
  const std::vector<std::string> list = ProcessEnvironment();
  ::unsetenv("VARN_SHELL_TEST_ENTRY");
  EXPECT_NE(std::find(list.begin(), list.end(), "VARN_SHELL_TEST_ENTRY=a=b"), list.end());
}

}  // namespace
}  // namespace shell::testing
